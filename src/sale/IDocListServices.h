#pragma once

#include "data/Money.h"
#include "documents/TDocPartner.h"
#include "documents/TPayment.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class TDocument;

/// A row of the issued documents ("Današnji dokumenti").
struct TIssuedDocRow {
    int Id = 0;
    std::string DocUniq;
    std::string FursId;
    Money SumRetailTax;
};

/// A row of the open orders ("Odprta naročila").
struct TOpenOrderRow {
    int Id = 0;
    std::string DocUniq;
    Money SumRetailTax;
    std::string NotesEx; ///< the order's name
};

/// A payment of an issued document that the operator may give another mode.
struct TDocPaymentRow {
    int Uniq = 0;
    std::string Payment; ///< the mode's description
    int PaymentMode = 0;
    Money Value;
};

/// What the lists of issued documents and open orders ask of the rest of the till. The
/// program implements it over its managers; tests over the demo database.
class IDocListServices {
public:
    virtual ~IDocListServices() = default;

    // --- issued documents --------------------------------------------------------------
    /// Receipts (the default type) below status 5 since the operator's last daily close, of
    /// the operator (of everybody with `CloseDailyForAll`); empty when the read failed.
    [[nodiscard]] virtual std::vector<TIssuedDocRow> IssuedDocuments() = 0;
    /// Null when there is no such document.
    [[nodiscard]] virtual std::unique_ptr<TDocument> LoadHeader(int headerId) = 0;
    [[nodiscard]] virtual std::unique_ptr<TDocument> LoadDocument(int headerId) = 0;
    /// A document by its number (only the header with `headerOnly`); null when none.
    [[nodiscard]] virtual std::unique_ptr<TDocument> LoadByNumber(int year, int typeId, int number,
                                                                  bool headerOnly) = 0;
    /// The business year documents are numbered in.
    [[nodiscard]] virtual int BusinessYear() = 0;
    /// The header id; 0 when it was not stored.
    [[nodiscard]] virtual int SaveHeader(TDocument& document) = 0;
    [[nodiscard]] virtual std::optional<TDocPartner> Partner(int partnerId) = 0;
    [[nodiscard]] virtual int DefaultPartnerId() = 0;
    /// The received payments of the document (amount not 0), oldest first.
    [[nodiscard]] virtual std::vector<TDocPaymentRow> DocumentPayments(int headerId) = 0;
    /// The modes the operator may choose (unpaid ones and, when hidden, transfers left out).
    [[nodiscard]] virtual std::vector<TPayment> PaymentModes() = 0;
    /// Gives the stored payment the mode; false when it was not stored.
    [[nodiscard]] virtual bool ChangePaymentMode(int paymentUniq, const TPayment& mode) = 0;
    /// The id of the cancelling document; 0 when nothing was cancelled.
    [[nodiscard]] virtual int Storno(int headerId) = 0;
    /// A row of the business log in the operator's name.
    virtual void LogEvent(int eventId, const std::string& text, int eventType) = 0;
    /// Prints with the document's template (preview per the print settings), or opens the
    /// template for editing with `design`; false when it could not.
    [[nodiscard]] virtual bool Print(TDocument& document, bool design) = 0;

    // --- open orders --------------------------------------------------------------------
    /// Open orders (status 1, the order type) whose name holds `filter` (all when empty).
    [[nodiscard]] virtual std::vector<TOpenOrderRow> OpenOrders(const std::string& filter) = 0;
    /// A new order of the order type for partner 1 with that name, stored; its id, 0 when
    /// it was not stored.
    [[nodiscard]] virtual int NewOrder(const std::string& name) = 0;
    /// Deletes the order with its stored versions, without its own transaction or stock
    /// recalculation.
    [[nodiscard]] virtual bool DeleteOrder(int headerId) = 0;
};

} // namespace vesk
