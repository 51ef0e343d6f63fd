/*
 * Lists partner payments for exactly one selector: a document header id, a partner id or a search
 * text. The selector picks the TPartnerPaymentManager query inside a TPaymentSession, and each row
 * of the result is written as a tab-separated line under a fixed header.
 */
#include "veskctl/commands/TPaymentListCommand.h"

#include "data/TDbConnection.h"
#include "partners/TPartnerPaymentManager.h"
#include "veskctl/commands/TPaymentSession.h"
#include "veskctl/commands/TServerOptions.h"

#include <ostream>

namespace vesk::admin {

std::set<std::string> TPaymentListCommand::ValueOptions() const {
    auto names = TPaymentSession::ValueOptions();
    names.insert({"doc", "partner", "search"});
    return names;
}

int TPaymentListCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    const auto doc = args.Option("doc");
    const auto partner = args.Option("partner");
    const auto search = args.Option("search");
    // Exactly one selector must be present, and --doc and --partner must be positive ints;
    // PositiveNumber returns 0 for "abc", "0" or "-3", which makes them usage errors.
    if (int(doc.has_value()) + int(partner.has_value()) + int(search.has_value()) != 1
        || !args.Positional().empty() || (doc && PositiveNumber(*doc) == 0)
        || (partner && PositiveNumber(*partner) == 0)) {
        *context.Err << "usage: veskctl " << Usage() << "\n";
        return 2;
    }
    int exitCode = 0;
    const auto connection = TServerOptions::OpenDatabase(args, context, "payment list", exitCode);
    if (!connection)
        return exitCode;
    TPaymentSession session(*connection, TPaymentSession::Operator(args));
    if (!session.Ok()) {
        *context.Err << "veskctl payment list: the managers could not be started\n";
        return 1;
    }
    auto& payments = session.Payments();
    // The selectors are tested in the same order as validated, and PositiveNumber is parsed again
    // here on the already checked text.
    const auto list = doc       ? payments.GetPaymentsForDoc(PositiveNumber(*doc))
                      : partner ? payments.ViewPartnerCardPayment(PositiveNumber(*partner))
                                : payments.View(*search);
    if (!list) {
        *context.Err << "veskctl payment list: the payments could not be read\n";
        return 1;
    }
    *context.Out << "UNIQ\tID\tYEAR\tDIRECTION\tSTATUS\tMODE\tVALUE\tTAX\tSKLIC\tDOCUMENT\tTAGS\n";
    // OUTGOING "1" prints as out and any other value as in; the remaining columns are the row's
    // text unchanged.
    for (list->First(); !list->Eof(); list->Next()) {
        *context.Out << list->AsText("UNIQ") << '\t' << list->AsText("ID") << '\t'
                     << list->AsText("BUSINESS_YEAR") << '\t'
                     << (list->AsText("OUTGOING") == "1" ? "out" : "in") << '\t'
                     << list->AsText("STATUS") << '\t' << list->AsText("PAYMENT") << '\t'
                     << list->AsText("PAYMENT_VALUE") << '\t' << list->AsText("PAYMENT_TAX") << '\t'
                     << list->AsText("SKLIC") << '\t' << list->AsText("DOC_UNIQ") << '\t'
                     << list->AsText("TAGS") << '\n';
    }
    return 0;
}

} // namespace vesk::admin
