/*
 * Handles the tag rules of partner payments. Run first checks the option mix, then opens the
 * database and starts the managers through TPaymentSession. It then takes exactly one branch: add
 * a rule, delete a rule, save a payment again with the current rules, or list the rules that match
 * an optional filter. Exit 2 is a usage error, 1 a failed manager call, 0 success.
 */
#include "veskctl/commands/TPaymentTagsCommand.h"

#include "data/TDbConnection.h"
#include "partners/TPartnerPaymentManager.h"
#include "veskctl/commands/TPaymentSession.h"
#include "veskctl/commands/TServerOptions.h"

#include <ostream>

namespace vesk::admin {

std::set<std::string> TPaymentTagsCommand::ValueOptions() const {
    auto names = TPaymentSession::ValueOptions();
    names.insert({"filter", "add", "partner", "notes", "delete", "apply"});
    return names;
}

int TPaymentTagsCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    const auto add = args.Option("add");
    const auto remove = args.Option("delete");
    const auto apply = args.Option("apply");
    const auto filter = args.Option("filter");
    // Counting the action options rejects any two given together; a count of zero falls through to
    // the listing.
    const int actions = int(add.has_value()) + int(remove.has_value()) + int(apply.has_value())
                        + int(filter.has_value());
    // Partner, notes and outgoing only shape a new rule, so any of them without --add is a usage
    // error.
    const bool ruleOptions =
        args.Option("partner") || args.Option("notes") || args.Flag("outgoing");
    const auto partner = args.Option("partner");
    // "--partner 0" is let through explicitly even though PositiveNumber rejects 0; other partner
    // text must be a positive number.
    if (actions > 1 || !args.Positional().empty() || (ruleOptions && !add)
        || (remove && PositiveNumber(*remove) == 0) || (apply && PositiveNumber(*apply) == 0)
        || (partner && *partner != "0" && PositiveNumber(*partner) == 0)) {
        *context.Err << "usage: veskctl " << Usage() << "\n";
        return 2;
    }
    int exitCode = 0;
    const auto connection = TServerOptions::OpenDatabase(args, context, "payment tags", exitCode);
    if (!connection)
        return exitCode;
    TPaymentSession session(*connection, TPaymentSession::Operator(args));
    if (!session.Ok()) {
        *context.Err << "veskctl payment tags: the managers could not be started\n";
        return 1;
    }
    auto& payments = session.Payments();
    if (add) {
        TTagRule rule;
        rule.Tags = *add;
        rule.Notes = args.Option("notes").value_or("");
        // Both an absent --partner and "0" leave PartnerId at 0, which the header describes as
        // every partner.
        rule.PartnerId = partner ? PositiveNumber(*partner) : 0;
        rule.PaymentDirection =
            args.Flag("outgoing") ? TPaymentType::ptOutgoing : TPaymentType::ptIncoming;
        if (!payments.SaveTagRule(rule)) {
            *context.Err << "veskctl payment tags: the rule was not stored\n";
            return 1;
        }
        *context.Out << "rule " << rule.Id << " added\n";
        return 0;
    }
    if (remove) {
        const int id = PositiveNumber(*remove);
        // A loaded rule whose Id is 0 is taken as absent, so a missing id is reported separately
        // from a failed delete.
        if (payments.LoadTagRule(id).Id == 0) {
            *context.Err << "veskctl payment tags: there is no rule " << id << "\n";
            return 1;
        }
        if (!payments.DeleteTagRule(id)) {
            *context.Err << "veskctl payment tags: rule " << id << " was not deleted\n";
            return 1;
        }
        *context.Out << "rule " << id << " deleted\n";
        return 0;
    }
    if (apply) {
        const int uniq = PositiveNumber(*apply);
        // A result of 0 counts as not saved. On success the payment is loaded again to print the
        // tags it now carries, or nothing if it cannot be loaded.
        if (payments.UpdatePaymentTags(uniq) == 0) {
            *context.Err << "veskctl payment tags: payment " << uniq << " was not saved\n";
            return 1;
        }
        const auto payment = payments.Load(uniq);
        *context.Out << "payment " << uniq << " tags: " << (payment ? payment->Tags : "") << "\n";
        return 0;
    }
    const auto rules = payments.GetDocTagRules(filter.value_or(""));
    if (!rules) {
        *context.Err << "veskctl payment tags: the rules could not be read\n";
        return 1;
    }
    *context.Out << "ID\tDIRECTION\tPARTNER\tTAGS\tNOTES\n";
    // One tab-separated row per rule. An OUTGOING value of "1" prints "out"; any other value
    // prints "in".
    for (rules->First(); !rules->Eof(); rules->Next()) {
        *context.Out << rules->AsText("ID") << '\t'
                     << (rules->AsText("OUTGOING") == "1" ? "out" : "in") << '\t'
                     << rules->AsText("PARTNER_ID") << '\t' << rules->AsText("TAGS") << '\t'
                     << rules->AsText("NOTES") << '\n';
    }
    return 0;
}

} // namespace vesk::admin
