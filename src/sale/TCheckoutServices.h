#pragma once

#include "sale/ICheckoutServices.h"
#include "sale/TCheckoutSettings.h"

#include <functional>

namespace vesk {

class TAppSettings;
class TDocManager;
class TMqttManager;
class TPartnerManager;
class TPartnerPaymentManager;
class TTableManager;
class TmodMain;

/// Finishing a sale over the till's managers: the document manager saves (its processing
/// registers the invoice), the partner payment manager records the payments, the printing
/// module prints.
class TCheckoutServices : public ICheckoutServices {
public:
    /// What it works with; none is owned. `Printing` and `Mqtt` may be null (nothing printed
    /// or shown).
    struct TParts {
        TDocManager* Documents = nullptr;
        TTableManager* Tables = nullptr;
        TPartnerManager* Partners = nullptr;
        TPartnerPaymentManager* Payments = nullptr;
        TmodMain* Printing = nullptr;
        TMqttManager* Mqtt = nullptr;
        const TAppSettings* Settings = nullptr;
        /// The operator's login name.
        std::function<std::string()> Operator;
        /// Closes the stay a bill was made for (accommodation); may be empty.
        std::function<void(const TDocument&)> CloseStay;
    };

    explicit TCheckoutServices(TParts parts);

    /// The checkout's settings from the settings root and the database variables;
    /// `fiscalActive` when invoices are registered with the tax authority.
    [[nodiscard]] static TCheckoutSettings ReadSettings(const TAppSettings& settings,
                                                        TTableManager& tables, bool fiscalActive);

    [[nodiscard]] std::vector<TPayment> PaymentModes() override;
    [[nodiscard]] TDateTime ServerTime() override;
    [[nodiscard]] double LowerTaxRate() override;
    [[nodiscard]] std::optional<TDocPartner> Partner(int partnerId) override;
    [[nodiscard]] int DefaultPartnerId() override;
    [[nodiscard]] std::vector<std::pair<int, std::string>>
    BillingPartners(const std::string& group) override;
    [[nodiscard]] std::string Operator() override;
    [[nodiscard]] int SaveDocument(TDocument& document, bool rewrite) override;
    [[nodiscard]] int SaveWithPayments(TDocument& document, bool rewrite,
                                       const std::vector<TSalePayment>& payments,
                                       int attempts) override;
    [[nodiscard]] bool RecordPayments(const TDocument& document,
                                      const std::vector<TSalePayment>& payments) override;
    [[nodiscard]] int SaveHeader(TDocument& document) override;
    [[nodiscard]] std::unique_ptr<TDocument> UseAsType(int headerId, int newType) override;
    [[nodiscard]] std::vector<std::pair<int, std::string>> TransferTargets(int typeId) override;
    [[nodiscard]] std::unique_ptr<TDocument> LoadDocument(int headerId) override;
    [[nodiscard]] std::unique_ptr<TDocument> NewDocument(int typeId) override;
    [[nodiscard]] std::unique_ptr<TDocument> LoadByLink(int typeId,
                                                        const std::string& link) override;
    [[nodiscard]] bool ClaimOrder(int headerId) override;
    void ReleaseOrder(int headerId) override;
    void PrintDocument(TDocument& document, bool preview) override;
    void PrintOrderTicket(TDocument& ticket, const std::string& printer) override;
    void StockChanged(const std::vector<int>& productIds) override;
    void SendToDisplay(const std::vector<std::pair<std::string, std::string>>& lines) override;
    void CloseStayOf(const TDocument& document) override;

private:
    TParts parts_;
};

} // namespace vesk
