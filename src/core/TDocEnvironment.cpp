#include "core/TDocEnvironment.h"

#include "core/DocRecords.h"
#include "data/TTableManager.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentDAL.h"
#include "platform/IClock.h"
#include "stock/TStockItem.h"
#include "stock/TStockManager.h"
#include "users/TUserManager.h"

namespace vesk {

TDocEnvironment::TDocEnvironment(TTableManager& tables, TPartnerManager& partners,
                                 TUserManager& users, TPartnerPaymentDAL& payments,
                                 const IClock& clock)
    : tables_(tables)
    , partners_(partners)
    , users_(users)
    , payments_(payments)
    , clock_(clock) {}

std::string TDocEnvironment::GetVariable(const std::string& name) {
    return tables_.GetVariable(name, false);
}

std::optional<std::string> TDocEnvironment::ReadVariable(const std::string& name) {
    return tables_.ReadVariable(name);
}

bool TDocEnvironment::SetVariable(const std::string& name, const std::string& value) {
    // Through the table manager, so a cached copy of the variables learns the new value.
    return tables_.SetVariable(name, value, false);
}

// Forwards to the table manager, whose argument order differs: user, level, text, application
// name, then log type.
void TDocEnvironment::Log(const std::string& text, const std::string& user, int logType,
                          int level) {
    // Document events carry the back office's application name, as they always have.
    tables_.Log(user, level, text, "Vesk", logType);
}

IDocEnvironment::TTaxRates TDocEnvironment::TaxRates(TDateTime date) {
    // A zero date stands for the clock's current time.
    const TDateTime day = date.IsZero() ? Now() : date;
    return {tables_.GetTaxLo(day), tables_.GetTaxHi(day)};
}

std::optional<IDocEnvironment::TTaxRates> TDocEnvironment::ReadTaxRates(TDateTime date) {
    const TDateTime day = date.IsZero() ? Now() : date;
    // Each rate is looked up by name so that a missing one shows as an empty optional.
    const auto lo = tables_.FindTax("TAX_LO", day);
    const auto hi = tables_.FindTax("TAX_HI", day);
    // A day without both rates has no answer: guessing would put wrong taxes on a sale.
    if (!lo || !hi)
        return std::nullopt;
    return TTaxRates{*lo, *hi};
}

std::optional<TDocPartner> TDocEnvironment::LoadPartner(int partnerId) {
    const auto partner = partners_.Load(partnerId);
    if (!partner)
        return std::nullopt;
    return ToDocPartner(*partner);
}

int TDocEnvironment::PartnerParentId(int partnerId) {
    const auto partner = partners_.Load(partnerId);
    // An unknown partner reads as parent id 0.
    return partner ? partner->PartnerParentId : 0;
}

std::optional<TDocItemProduct> TDocEnvironment::LoadProduct(int productId) {
    // Before SetStockManager runs, every product reads as not found.
    if (!stock_)
        return std::nullopt;
    const auto item = stock_->Load(productId);
    if (!item)
        return std::nullopt;
    return ToDocItemProduct(*item);
}

std::vector<std::optional<TDocItemProduct>>
TDocEnvironment::LoadProducts(const std::vector<int>& productIds) {
    // One empty slot per requested id. The slots stay empty when there is no stock manager or the
    // batch load fails, so the result always has the caller's length.
    std::vector<std::optional<TDocItemProduct>> products(productIds.size());
    if (!stock_)
        return products;
    const auto items = stock_->Load(productIds);
    if (!items)
        return products;
    // Results pair with ids by position: slot i answers productIds[i], and an id that is not found
    // leaves its slot empty.
    for (std::size_t i = 0; i < products.size(); ++i)
        if ((*items)[i])
            products[i] = ToDocItemProduct(*(*items)[i]);
    return products;
}

double TDocEnvironment::ProductStock(int productId) {
    return stock_ ? stock_->GetStock(productId) : 0;
}

std::string TDocEnvironment::CurrentUser() {
    return users_.CurrentUser().Username;
}

std::optional<std::string> TDocEnvironment::UserRealName(const std::string& login) {
    return users_.RealName(login);
}

std::vector<TDocPaymentRecord> TDocEnvironment::DocPayments(int headerId) {
    std::vector<TDocPaymentRecord> records;
    const auto payments = payments_.LoadListForDocument(headerId);
    // A failed load gives the same empty list as a document without payments.
    if (!payments)
        return records;
    for (const auto& payment : *payments)
        records.push_back(ToDocPaymentRecord(*payment));
    return records;
}

bool TDocEnvironment::SavePayment(TDocPaymentRecord& payment) {
    return payments_.Insert(payment);
}

Money TDocEnvironment::PaymentsSumForDoc(int headerId) {
    return payments_.SumForDocument(headerId);
}

TDateTime TDocEnvironment::Now() {
    // The clock's seconds are read as local time.
    return TDateTime::FromLocalSeconds(clock_.Now());
}

} // namespace vesk
