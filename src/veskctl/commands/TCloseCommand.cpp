#include "veskctl/commands/TCloseCommand.h"

#include "data/QueryValues.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "journal/TPosFinishText.h"
#include "journal/TPosManager.h"
#include "users/TUser.h"
#include "veskctl/commands/TCommandRoot.h"
#include "veskctl/commands/TServerOptions.h"

#include <charconv>
#include <ostream>

namespace vesk::admin {
namespace {

/// A whole number of 0 or more filling `text`; none for anything else.
std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

std::set<std::string> TCloseCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert({"database", "operator", "station", "doc-type", "cash", "cards"});
    return names;
}

int TCloseCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    const auto station = WholeNumber(args.Option("station").value_or("0"));
    const auto docType = WholeNumber(args.Option("doc-type").value_or("0"));
    const auto cash = ParseMoneyText(args.Option("cash").value_or("0"));
    const auto cards = ParseMoneyText(args.Option("cards").value_or("0"));
    if (!station || !docType || !cash || !cards || !args.Positional().empty()) {
        *context.Err << "usage: veskctl " << Usage() << "\n";
        return 2;
    }
    int exitCode = 0;
    const auto connection = TServerOptions::OpenDatabase(args, context, "close", exitCode);
    if (!connection)
        return exitCode;
    const std::string login = args.Option("operator").value_or("veskctl");
    // No broker here: the tills pick the close up with their next status refresh.
    TCommandRoot command(*connection, login, TAppRoot::TUpTo::Pos);
    if (!command.Ok()) {
        *context.Err << "veskctl close: the managers could not be made\n";
        return 1;
    }
    TAppRoot& root = command.Root();
    TTableManager& tables = *root.Tables();
    const TUser* user = root.CurrentUser();
    const std::string fullName = user && !user->RealName.empty() ? user->RealName : login;
    const bool trial = args.Flag("trial");
    // One close for every operator, or each operator closes their own payments.
    const bool forAll = tables.GetVariable("DAILY_CLOSE_FOR_ALL", false) == "1";
    auto log = root.Pos()->PerformFinish({login, fullName}, {*station, *docType}, *cash, *cards,
                                         forAll ? std::string() : login, trial);
    if (!log->FinishError.empty()) {
        *context.Err << "veskctl close: " << log->FinishError << "\n";
        return 1;
    }
    const auto today = TDateTime::Now();
    for (const auto& line :
         PosFinishText(*log, tables.GetTaxLo(today), tables.GetTaxHi(today), args.Flag("explain")))
        *context.Out << line << "\n";
    if (trial)
        *context.Out << "(testni zaključek: nič ni zapisano)\n";
    else if (log->Id > 0)
        *context.Out << "pos_log " << log->Id << " " << log->BookType << "-" << log->BookId << "\n";
    else
        *context.Out << "nothing to close\n";
    return 0;
}

} // namespace vesk::admin
