/*
 * Adapts the till's document, partner, payment, journal and printing managers to IDocListServices
 * for the screens listing issued documents and open orders. The caller fills TParts with pointers
 * it keeps alive for the object's whole lifetime, and each override forwards to one of them.
 */
#pragma once

#include "sale/IDocListServices.h"

#include <functional>
#include <string>

namespace vesk {

class TAppSettings;
class TDocManager;
class TPartnerManager;
class TPartnerPaymentManager;
class TPosManager;
class TTableManager;
class TmodMain;

/// The lists of issued documents and open orders over the till's managers.
class TDocListServices : public IDocListServices {
public:
    /// What it works with; none is owned. `Printing` may be null (nothing is printed).
    struct TParts {
        // Used without a null check, as are Tables, Partners, Payments, Journal and Settings, so
        // all of them must be set; only Printing and Operator may be left empty.
        TDocManager* Documents = nullptr;
        TTableManager* Tables = nullptr;
        TPartnerManager* Partners = nullptr;
        TPartnerPaymentManager* Payments = nullptr;
        // Gives the last closing date from which IssuedDocuments lists.
        TPosManager* Journal = nullptr;
        TmodMain* Printing = nullptr;
        // Read for the document types, the HideTrr and CloseDailyForAll flags, the workstation id
        // and the print preview.
        const TAppSettings* Settings = nullptr;
        /// The operator's login name.
        std::function<std::string()> Operator;
    };

    explicit TDocListServices(TParts parts);

    [[nodiscard]] std::vector<TIssuedDocRow> IssuedDocuments() override;
    [[nodiscard]] std::unique_ptr<TDocument> LoadHeader(int headerId) override;
    [[nodiscard]] std::unique_ptr<TDocument> LoadDocument(int headerId) override;
    [[nodiscard]] std::unique_ptr<TDocument> LoadByNumber(int year, int typeId, int number,
                                                          bool headerOnly) override;
    [[nodiscard]] int BusinessYear() override;
    [[nodiscard]] int SaveHeader(TDocument& document) override;
    [[nodiscard]] std::optional<TDocPartner> Partner(int partnerId) override;
    [[nodiscard]] int DefaultPartnerId() override;
    [[nodiscard]] std::vector<TDocPaymentRow> DocumentPayments(int headerId) override;
    [[nodiscard]] std::vector<TPayment> PaymentModes() override;
    [[nodiscard]] bool ChangePaymentMode(int paymentUniq, const TPayment& mode) override;
    [[nodiscard]] int Storno(int headerId) override;
    void LogEvent(int eventId, const std::string& text, int eventType) override;
    [[nodiscard]] bool Print(TDocument& document, bool design) override;
    [[nodiscard]] std::vector<TOpenOrderRow> OpenOrders(const std::string& filter) override;
    [[nodiscard]] int NewOrder(const std::string& name) override;
    [[nodiscard]] bool DeleteOrder(int headerId) override;

private:
    // The operator's login, or empty when Operator is unset.
    [[nodiscard]] std::string Login() const;

    TParts parts_;
};

} // namespace vesk
