#pragma once
// The document rules' environment of the running till: the shared database's answers, with
// the operator taken from the login of the moment instead of fixed once.

#include "documents/TDbDocEnvironment.h"

#include <functional>
#include <string>

namespace vesk {

class TAppDocEnvironment final : public IDocEnvironment {
public:
    /// `currentUser` gives the login name of the operator now logged in (empty before the
    /// first login). `connection` is not owned.
    TAppDocEnvironment(TDbConnection* connection, std::function<std::string()> currentUser);

    [[nodiscard]] std::string GetVariable(const std::string& name) override;
    [[nodiscard]] bool SetVariable(const std::string& name, const std::string& value) override;
    void Log(const std::string& text, const std::string& user, int logType, int level) override;
    [[nodiscard]] TTaxRates TaxRates(TDateTime date) override;
    [[nodiscard]] std::optional<TDocPartner> LoadPartner(int partnerId) override;
    [[nodiscard]] int PartnerParentId(int partnerId) override;
    [[nodiscard]] std::optional<TDocItemProduct> LoadProduct(int productId) override;
    [[nodiscard]] double ProductStock(int productId) override;
    [[nodiscard]] std::string CurrentUser() override;
    [[nodiscard]] std::optional<std::string> UserRealName(const std::string& login) override;
    [[nodiscard]] std::vector<TDocPaymentRecord> DocPayments(int headerId) override;
    [[nodiscard]] bool SavePayment(TDocPaymentRecord& payment) override;
    [[nodiscard]] Money PaymentsSumForDoc(int headerId) override;
    [[nodiscard]] TDateTime Now() override;

private:
    TDbDocEnvironment database_;
    std::function<std::string()> currentUser_;
};

} // namespace vesk
