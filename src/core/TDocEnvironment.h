#pragma once

#include "documents/IDocEnvironment.h"

namespace vesk {

class IClock;
class TPartnerManager;
class TPartnerPaymentDAL;
class TStockManager;
class TTableManager;
class TUserManager;

/// What the document rules need, answered by the managers that own each table: variables,
/// the business log and VAT rates by the table manager, partners by the partner manager,
/// products and stock by the stock manager, operators by the user manager, partner payments
/// by their data access, the time by the clock. Nothing here runs SQL of its own. None of
/// the collaborators is owned.
class TDocEnvironment final : public IDocEnvironment {
public:
    TDocEnvironment(TTableManager& tables, TPartnerManager& partners, TUserManager& users,
                    TPartnerPaymentDAL& payments, const IClock& clock);

    /// The stock manager comes after the document manager in the start-up order; products
    /// are not found until it is set.
    void SetStockManager(TStockManager* stock) { stock_ = stock; }

    [[nodiscard]] std::string GetVariable(const std::string& name) override;
    [[nodiscard]] std::optional<std::string> ReadVariable(const std::string& name) override;
    [[nodiscard]] bool SetVariable(const std::string& name, const std::string& value) override;
    void Log(const std::string& text, const std::string& user, int logType, int level) override;
    [[nodiscard]] TTaxRates TaxRates(TDateTime date) override;
    [[nodiscard]] std::optional<TTaxRates> ReadTaxRates(TDateTime date) override;
    [[nodiscard]] std::optional<TDocPartner> LoadPartner(int partnerId) override;
    [[nodiscard]] int PartnerParentId(int partnerId) override;
    [[nodiscard]] std::optional<TDocItemProduct> LoadProduct(int productId) override;
    [[nodiscard]] std::vector<std::optional<TDocItemProduct>>
    LoadProducts(const std::vector<int>& productIds) override;
    [[nodiscard]] double ProductStock(int productId) override;
    [[nodiscard]] std::string CurrentUser() override;
    [[nodiscard]] std::optional<std::string> UserRealName(const std::string& login) override;
    [[nodiscard]] std::vector<TDocPaymentRecord> DocPayments(int headerId) override;
    [[nodiscard]] bool SavePayment(TDocPaymentRecord& payment) override;
    [[nodiscard]] Money PaymentsSumForDoc(int headerId) override;
    [[nodiscard]] TDateTime Now() override;

private:
    TTableManager& tables_;
    TPartnerManager& partners_;
    TStockManager* stock_ = nullptr;
    TUserManager& users_;
    TPartnerPaymentDAL& payments_;
    const IClock& clock_;
};

} // namespace vesk
