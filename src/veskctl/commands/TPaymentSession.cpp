/*
 * Wraps a TCommandRoot started up to the stock managers with the company and server settings
 * loaded, and provides the option names and parsing helpers the payment commands share.
 */
#include "veskctl/commands/TPaymentSession.h"

#include "data/TTableManager.h"
#include "veskctl/commands/TServerOptions.h"

#include <charconv>

namespace vesk::admin {

TPaymentSession::TPaymentSession(TDbConnection& connection, const std::string& operatorLogin)
    : command_(connection, operatorLogin, TAppRoot::TUpTo::Stock) {
    // When the root fails to start, the settings stay unloaded; callers must check Ok before
    // calling Payments.
    if (!command_.Ok())
        return;
    // The default payment mode and the company's own partner, as the till reads them.
    TTableManager& tables = *command_.Root().Tables();
    command_.Settings().LoadCompanyInfo(tables);
    command_.Settings().Server.LoadDb(tables, static_cast<float>(tables.TaxHi()), {});
}

TPartnerPaymentManager& TPaymentSession::Payments() {
    return *command_.Root().Payments();
}

std::set<std::string> TPaymentSession::ValueOptions() {
    auto names = TServerOptions::Names();
    names.insert({"database", "operator"});
    return names;
}

std::string TPaymentSession::Operator(const TAdminArgs& args) {
    return args.Option("operator").value_or("veskctl");
}

// Returns 0 for empty text, trailing characters, values below 1 or values beyond int, so "12"
// gives 12 while "12a" and "0" give 0.
int PositiveNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1)
        return 0;
    return value;
}

} // namespace vesk::admin
