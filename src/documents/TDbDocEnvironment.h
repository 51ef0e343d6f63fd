#pragma once

#include "documents/IDocEnvironment.h"

#include <functional>
#include <map>
#include <string>

namespace vesk {

class TDbConnection;

/// The document rules' environment read straight from the shared database: `vars`, `log`,
/// `taxes`, `partners`, `products` with their prices and stock, `users` and `payments`.
/// The current user is fixed at construction (veskctl, tests, benchmarks) or asked of the
/// till whenever a rule needs it (whoever is logged in at that moment).
class TDbDocEnvironment final : public IDocEnvironment {
public:
    using TCurrentUser = std::function<std::string()>;

    TDbDocEnvironment(TDbConnection* connection, std::string currentUser);
    TDbDocEnvironment(TDbConnection* connection, TCurrentUser currentUser);

    [[nodiscard]] std::string GetVariable(const std::string& name) override;
    [[nodiscard]] std::optional<std::string> ReadVariable(const std::string& name) override;
    [[nodiscard]] bool SetVariable(const std::string& name, const std::string& value) override;
    void Log(const std::string& text, const std::string& user, int logType, int level) override;
    [[nodiscard]] TTaxRates TaxRates(TDateTime date) override;
    [[nodiscard]] std::optional<TTaxRates> ReadTaxRates(TDateTime date) override;
    [[nodiscard]] std::optional<TDocPartner> LoadPartner(int partnerId) override;
    [[nodiscard]] int PartnerParentId(int partnerId) override;
    [[nodiscard]] std::optional<TDocItemProduct> LoadProduct(int productId) override;
    [[nodiscard]] double ProductStock(int productId) override;
    [[nodiscard]] std::string CurrentUser() override {
        return currentUser_ ? currentUser_() : std::string();
    }
    [[nodiscard]] std::optional<std::string> UserRealName(const std::string& login) override;
    [[nodiscard]] std::vector<TDocPaymentRecord> DocPayments(int headerId) override;
    [[nodiscard]] bool SavePayment(TDocPaymentRecord& payment) override;
    [[nodiscard]] Money PaymentsSumForDoc(int headerId) override;
    [[nodiscard]] TDateTime Now() override { return TDateTime::Now(); }

private:
    TDbConnection* connection_;
    TCurrentUser currentUser_;
    std::map<std::string, TTaxRates> taxRatesByDay_;
};

} // namespace vesk
