/*
 * Runs the fiscal resend command. It accepts no positional arguments, builds the fiscal settings
 * through TFiscalOptions, then opens the database and starts the managers through TCommandRoot.
 * The root's TDavBlag gets this command's settings and an error dialog that writes to stderr, and
 * TFursResender works through the waiting invoices with it. Each report line goes to stdout, each
 * overdue notice to stderr, and a count line closes the output.
 */
#include "veskctl/commands/TFiscalResendCommand.h"

#include "data/TDbConnection.h"
#include "documents/TDocManager.h"
#include "fiscal/TDavBlag.h"
#include "fiscal/TFursResender.h"
#include "veskctl/commands/TCommandRoot.h"
#include "veskctl/commands/TFiscalOptions.h"
#include "veskctl/commands/TServerOptions.h"

#include <ostream>

namespace vesk::admin {

namespace {
constexpr const char* Prefix = "veskctl fiscal resend: ";
} // namespace

std::set<std::string> TFiscalResendCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    // merge moves the fiscal option names into the server set; a name already present is simply
    // left behind in the temporary.
    names.merge(TFiscalOptions::Names());
    names.insert("database");
    return names;
}

int TFiscalResendCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    if (!args.Positional().empty()) {
        *context.Err << "usage: veskctl " << Usage() << "\n";
        return 2;
    }
    TTaxPosSettings settings;
    std::string error;
    if (!TFiscalOptions::BuildSettings(args, context, settings, error)) {
        *context.Err << Prefix << error << "\n";
        return 2;
    }
    int exitCode = 0;
    const auto database = TServerOptions::OpenDatabase(args, context, "fiscal resend", exitCode);
    if (!database)
        return exitCode;
    TDbConnection& connection = *database;
    TCommandRoot command(connection, "veskctl");
    if (!command.Ok()) {
        *context.Err << Prefix << "the managers could not be started\n";
        return 1;
    }
    TDocManager& documents = *command.Root().Documents();
    // The root's fiscal client, on the settings of this command.
    TDavBlag& davBlag = *command.Root().DavBlag();
    davBlag.SetSettings(settings);
    // Errors the client would show in a dialog are written as "title: text" on one stderr line,
    // with CR and LF replaced by spaces.
    davBlag.SetErrorDialog([&context](const std::string& title, const std::string& text) {
        std::string line = title + ": " + text;
        for (auto& c : line)
            if (c == '\r' || c == '\n')
                c = ' ';
        *context.Err << Prefix << line << "\n";
    });
    TFursResender resender(connection, documents, davBlag);
    const auto report = resender.Resend(args.Flag("all"));
    for (const auto& line : report.Lines) {
        *context.Out << line.Number << " "
                     << (line.Registered ? "registered"
                         : line.Skipped  ? "skipped"
                                         : "not registered")
                     << "\n";
    }
    for (const auto& overdue : report.Overdue)
        *context.Err << Prefix << overdue << "\n";
    *context.Out << "registered: " << report.RegisteredCount()
                 << ", not registered: " << report.FailedCount() << "\n";
    // The exit code depends only on FailedCount, not on how many lines were registered or skipped.
    return report.FailedCount() == 0 ? 0 : 1;
}

} // namespace vesk::admin
