/*
 * Implements the document environment by forwarding every call except CurrentUser to an embedded
 * TDbDocEnvironment built on the same connection. CurrentUser instead asks the supplied callback
 * on each call, so a change of operator after construction shows up on the next call. The
 * connection is borrowed, so it has to stay open for as long as this object is used.
 */
#include "app/TAppDocEnvironment.h"

namespace vesk {

TAppDocEnvironment::TAppDocEnvironment(TDbConnection* connection,
                                       std::function<std::string()> currentUser)
    : database_(connection, std::string())
    , currentUser_(std::move(currentUser)) {}

std::string TAppDocEnvironment::GetVariable(const std::string& name) {
    return database_.GetVariable(name);
}

bool TAppDocEnvironment::SetVariable(const std::string& name, const std::string& value) {
    return database_.SetVariable(name, value);
}

void TAppDocEnvironment::Log(const std::string& text, const std::string& user, int logType,
                             int level) {
    database_.Log(text, user, logType, level);
}

IDocEnvironment::TTaxRates TAppDocEnvironment::TaxRates(TDateTime date) {
    return database_.TaxRates(date);
}

std::optional<TDocPartner> TAppDocEnvironment::LoadPartner(int partnerId) {
    return database_.LoadPartner(partnerId);
}

int TAppDocEnvironment::PartnerParentId(int partnerId) {
    return database_.PartnerParentId(partnerId);
}

std::optional<TDocItemProduct> TAppDocEnvironment::LoadProduct(int productId) {
    return database_.LoadProduct(productId);
}

double TAppDocEnvironment::ProductStock(int productId) {
    return database_.ProductStock(productId);
}

std::string TAppDocEnvironment::CurrentUser() {
    // An empty callback yields an empty login, the same answer as before the first login, rather
    // than throwing std::bad_function_call.
    return currentUser_ ? currentUser_() : std::string();
}

std::optional<std::string> TAppDocEnvironment::UserRealName(const std::string& login) {
    return database_.UserRealName(login);
}

std::vector<TDocPaymentRecord> TAppDocEnvironment::DocPayments(int headerId) {
    return database_.DocPayments(headerId);
}

// The record is taken by non-const reference and the same object is handed on, so any field the
// database layer sets in it is visible to the caller afterwards.
bool TAppDocEnvironment::SavePayment(TDocPaymentRecord& payment) {
    return database_.SavePayment(payment);
}

Money TAppDocEnvironment::PaymentsSumForDoc(int headerId) {
    return database_.PaymentsSumForDoc(headerId);
}

TDateTime TAppDocEnvironment::Now() {
    return database_.Now();
}

} // namespace vesk
