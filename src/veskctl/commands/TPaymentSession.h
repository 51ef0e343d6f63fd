#pragma once
// The managers a payment command works on: the composition root over the command's
// connection, in the name of an operator login (`--operator`, "veskctl" by default).

#include "veskctl/TAdminArgs.h"
#include "veskctl/commands/TCommandRoot.h"

#include <set>
#include <string>

namespace vesk {
class TDbConnection;
class TPartnerPaymentManager;
} // namespace vesk

namespace vesk::admin {

class TPaymentSession {
public:
    TPaymentSession(TDbConnection& connection, const std::string& operatorLogin);

    /// Whether the managers came up; `Payments` only when they did.
    [[nodiscard]] bool Ok() const { return command_.Ok(); }
    [[nodiscard]] TPartnerPaymentManager& Payments();

    /// The options every payment command takes besides the server's.
    [[nodiscard]] static std::set<std::string> ValueOptions();
    [[nodiscard]] static std::string Operator(const TAdminArgs& args);

private:
    TCommandRoot command_;
};

/// A whole positive number filling `text`; 0 for anything else.
[[nodiscard]] int PositiveNumber(const std::string& text);

} // namespace vesk::admin
