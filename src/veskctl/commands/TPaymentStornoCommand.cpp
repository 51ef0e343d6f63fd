/*
 * Cancels one partner payment from the command line. It checks the single UNIQ argument, opens the
 * database through TServerOptions and starts the managers through TPaymentSession in the
 * operator's name. It then asks the payment manager for the cancellation entry and prints that
 * entry's uniq, number and amount. Exit 2 is a usage error, 1 a missing payment or a failed
 * cancellation, 0 success.
 */
#include "veskctl/commands/TPaymentStornoCommand.h"

#include "data/QueryValues.h"
#include "data/TDbConnection.h"
#include "partners/TPartnerPaymentManager.h"
#include "veskctl/commands/TPaymentSession.h"
#include "veskctl/commands/TServerOptions.h"

#include <ostream>

namespace vesk::admin {

std::set<std::string> TPaymentStornoCommand::ValueOptions() const {
    return TPaymentSession::ValueOptions();
}

int TPaymentStornoCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    // Anything but exactly one positional argument, or one PositiveNumber turns into 0, is a usage
    // error: "12" gives 12, while "-3" and "12a" give 0.
    const int uniq = args.Positional().size() == 1 ? PositiveNumber(args.Positional()[0]) : 0;
    if (uniq == 0) {
        *context.Err << "usage: veskctl " << Usage() << "\n";
        return 2;
    }
    int exitCode = 0;
    const auto connection = TServerOptions::OpenDatabase(args, context, "payment storno", exitCode);
    if (!connection)
        return exitCode;
    TPaymentSession session(*connection, TPaymentSession::Operator(args));
    if (!session.Ok()) {
        *context.Err << "veskctl payment storno: the managers could not be started\n";
        return 1;
    }
    auto& payments = session.Payments();
    if (!payments.Load(uniq)) {
        *context.Err << "veskctl payment storno: there is no payment " << uniq << "\n";
        return 1;
    }
    // The returned uniq is loaded back, so a result of 0 or less and an entry that cannot be read
    // both count as not cancelled.
    const int storno = payments.Storno(uniq);
    const auto cancellation = storno > 0 ? payments.Load(storno) : nullptr;
    if (!cancellation) {
        *context.Err << "veskctl payment storno: payment " << uniq << " was not cancelled\n";
        return 1;
    }
    *context.Out << "payment " << uniq << " cancelled by payment " << cancellation->Uniq
                 << " (number " << cancellation->Id << ", " << MoneyText(cancellation->Value)
                 << ")\n";
    return 0;
}

} // namespace vesk::admin
