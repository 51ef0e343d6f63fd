#pragma once

#include "data/TDateTime.h"
#include "documents/TPayment.h"
#include "sale/TSalePayment.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

class TDocument;
struct TDocPartner;

/// What finishing a sale needs of the rest of the till: the document manager's save (with
/// processing and the tax authority), the partner payments, printing and the accommodation
/// stays. The program implements it over its managers; tests over the demo database.
class ICheckoutServices {
public:
    virtual ~ICheckoutServices() = default;

    /// The modes offered to the operator (unpaid ones and, when hidden, transfers left out).
    [[nodiscard]] virtual std::vector<TPayment> PaymentModes() = 0;
    [[nodiscard]] virtual TDateTime ServerTime() = 0;
    /// The current lower VAT rate.
    [[nodiscard]] virtual double LowerTaxRate() = 0;
    /// The partner of a document; nullopt when there is none with that id.
    [[nodiscard]] virtual std::optional<TDocPartner> Partner(int partnerId) = 0;
    [[nodiscard]] virtual int DefaultPartnerId() = 0;
    /// The active partners a bill may name as its billing partner (id, name): those of the
    /// partner type code `group` (every type when empty), in id order; empty when none or
    /// unreadable.
    [[nodiscard]] virtual std::vector<std::pair<int, std::string>>
    BillingPartners(const std::string& group) = 0;
    /// The login name of the operator.
    [[nodiscard]] virtual std::string Operator() = 0;

    /// Saves through the document manager: stock, processing and the registration with the
    /// tax authority. The document's id, 0 when it was not saved; may throw.
    [[nodiscard]] virtual int SaveDocument(TDocument& document, bool rewrite) = 0;
    /// Saves as SaveDocument with the payments written in the document's own transaction
    /// (up to `attempts` tries): stored with its payments or not at all.
    [[nodiscard]] virtual int SaveWithPayments(TDocument& document, bool rewrite,
                                               const std::vector<TSalePayment>& payments,
                                               int attempts) = 0;
    /// Replaces the payments of the saved document (earlier ones zeroed) by these; false
    /// when one could not be written.
    [[nodiscard]] virtual bool RecordPayments(const TDocument& document,
                                              const std::vector<TSalePayment>& payments) = 0;
    /// Stores the header alone (an order's status); its id, 0 when it was not stored.
    [[nodiscard]] virtual int SaveHeader(TDocument& document) = 0;
    /// A new document of `newType` made from the stored one, linked to it; null on failure.
    [[nodiscard]] virtual std::unique_ptr<TDocument> UseAsType(int headerId, int newType) = 0;
    /// The types a document of `typeId` may become, as id and description.
    [[nodiscard]] virtual std::vector<std::pair<int, std::string>> TransferTargets(int typeId) = 0;
    /// A stored document (a bill of materials, an order) by its id; null when there is none.
    [[nodiscard]] virtual std::unique_ptr<TDocument> LoadDocument(int headerId) = 0;

    /// A new document of the type for the default partner; null on failure.
    [[nodiscard]] virtual std::unique_ptr<TDocument> NewDocument(int typeId) = 0;
    /// The stored document of the type linked to `link` ("SOURCE:" and a table's id); null
    /// when there is none.
    [[nodiscard]] virtual std::unique_ptr<TDocument> LoadByLink(int typeId,
                                                                const std::string& link) = 0;
    /// Claims a stored order for billing on this till (see `TDocManager::ClaimOrder`);
    /// false when another till holds it.
    [[nodiscard]] virtual bool ClaimOrder(int headerId) = 0;
    virtual void ReleaseOrder(int headerId) = 0;

    /// Prints with the document's template; throws when it could not.
    virtual void PrintDocument(TDocument& document, bool preview) = 0;
    /// Prints an order ticket on the named printer with the order template; throws when it
    /// could not.
    virtual void PrintOrderTicket(TDocument& ticket, const std::string& printer) = 0;

    /// Tells the web shop that these products' stock changed.
    virtual void StockChanged(const std::vector<int>& productIds) = 0;
    /// Shows the lines (name=value) on the customer display.
    virtual void SendToDisplay(const std::vector<std::pair<std::string, std::string>>& lines) = 0;
    /// Closes the accommodation stay a bill was made for, when the till closes stays on
    /// billing; nothing for other documents.
    virtual void CloseStayOf(const TDocument& document) = 0;
};

} // namespace vesk
