#include "veskctl/commands/TPaymentSession.h"

#include "veskctl/commands/TServerOptions.h"

#include <charconv>

namespace vesk::admin {

TPaymentSession::TPaymentSession(TDbConnection& connection, const std::string& operatorLogin)
    : tables_(connection, clock_)
    , partners_(connection, tables_, clock_)
    , environment_(&connection, operatorLogin)
    , documents_(&connection, &environment_)
    , paymentDocuments_(documents_)
    , payments_(connection, tables_, partners_, paymentDocuments_, settings_, clock_) {
    // The default payment mode and the company's own partner, as the till reads them.
    settings_.LoadCompanyInfo(tables_);
    settings_.Server.LoadDb(tables_, static_cast<float>(tables_.TaxHi()), {});
    partners_.SetCurrentUser(operatorLogin);
    payments_.SetCurrentUser(operatorLogin);
}

std::set<std::string> TPaymentSession::ValueOptions() {
    auto names = TServerOptions::Names();
    names.insert({"database", "operator"});
    return names;
}

std::string TPaymentSession::Operator(const TAdminArgs& args) {
    return args.Option("operator").value_or("veskctl");
}

int PositiveNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1)
        return 0;
    return value;
}

} // namespace vesk::admin
