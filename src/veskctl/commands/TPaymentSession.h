#pragma once
// The managers a payment command works on, over the command's connection, in the name of an
// operator login (`--operator`, "veskctl" by default).

#include "config/TAppSettings.h"
#include "data/TTableManager.h"
#include "documents/TDbDocEnvironment.h"
#include "documents/TDocManager.h"
#include "partners/TDocManagerPaymentDocuments.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentManager.h"
#include "platform/TSystemClock.h"
#include "veskctl/TAdminArgs.h"

#include <set>
#include <string>

namespace vesk {
class TDbConnection;
}

namespace vesk::admin {

class TPaymentSession {
public:
    TPaymentSession(TDbConnection& connection, const std::string& operatorLogin);

    [[nodiscard]] TPartnerPaymentManager& Payments() { return payments_; }

    /// The options every payment command takes besides the server's.
    [[nodiscard]] static std::set<std::string> ValueOptions();
    [[nodiscard]] static std::string Operator(const TAdminArgs& args);

private:
    TSystemClock clock_;
    TAppSettings settings_;
    TTableManager tables_;
    TPartnerManager partners_;
    TDbDocEnvironment environment_;
    TDocManager documents_;
    TDocManagerPaymentDocuments paymentDocuments_;
    TPartnerPaymentManager payments_;
};

/// A whole positive number filling `text`; 0 for anything else.
[[nodiscard]] int PositiveNumber(const std::string& text);

} // namespace vesk::admin
