/*
 * Runs one on-demand channel manager pull from the command line. It checks --days and --timeout,
 * opens the database through the server options, brings the app root up to the stock managers,
 * installs a client factory on the booking plan, and loads the database settings. It then confirms
 * the manager is switched on, that a property exists and that a client was made. Only after all
 * that does it run TChannelSync, printing progress to Out and operator notices to Err.
 */
#include "veskctl/commands/TChannelSyncCommand.h"

#include "accommodation/THostelManager.h"
#include "accommodation/THostelPlanManager.h"
#include "accommodation/channels/TBaseRestManager.h"
#include "accommodation/channels/TChannelManagerFactory.h"
#include "accommodation/channels/TChannelSync.h"
#include "core/TAccommodationRoot.h"
#include "data/TDbConnection.h"
#include "veskctl/commands/TCommandRoot.h"
#include "veskctl/commands/TServerOptions.h"

#include <charconv>
#include <ostream>

namespace vesk::admin {
namespace {

// Every error line on Err starts with this text, so messages from the REST client and from Run
// read alike.
constexpr const char* Prefix = "veskctl channel sync: ";

// An absent option succeeds and leaves `value` at its default; `value` is written only when the
// whole text parses and lies in the inclusive range, e.g. "400" for days fails (above 366) and
// "7x" fails (trailing text).
bool ReadNumber(const std::optional<std::string>& text, long low, long high, long& value) {
    if (!text)
        return true;
    long number = 0;
    const auto* end = text->data() + text->size();
    const auto [last, error] = std::from_chars(text->data(), end, number);
    if (error != std::errc() || last != end || number < low || number > high)
        return false;
    value = number;
    return true;
}

} // namespace

std::set<std::string> TChannelSyncCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    // The server options come first, so this command accepts every connection option plus its own
    // five.
    names.insert({"database", "days", "url", "ca-file", "timeout"});
    return names;
}

int TChannelSyncCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    long days = TChannelSync::kDefaultDaysAhead;
    // Milliseconds; accepted range is 100 to 600000.
    long timeout = 30000;
    if (!args.Positional().empty() || !ReadNumber(args.Option("days"), 1, 366, days)
        || !ReadNumber(args.Option("timeout"), 100, 600000, timeout)) {
        *context.Err << "usage: veskctl " << Usage() << "\n";
        return 2;
    }
    int exitCode = 0;
    // On failure OpenDatabase has already reported the error and set exitCode, which is passed on
    // unchanged.
    const auto database = TServerOptions::OpenDatabase(args, context, "channel sync", exitCode);
    if (!database)
        return exitCode;
    // The managers are only brought up to the stock level; the accommodation part is opened
    // separately below.
    TCommandRoot command(*database, "veskctl", TAppRoot::TUpTo::Stock);
    if (!command.Ok()) {
        *context.Err << Prefix << "the managers could not be started\n";
        return 1;
    }
    TAppRoot& root = command.Root();
    TAccommodationRoot& accommodation = *root.OpenAccommodation();
    THostelManager& hostels = accommodation.Hostels();
    THostelPlanManager& plan = accommodation.Plan();
    TRestOptions options;
    options.BaseUrl = args.Option("url").value_or("");
    options.CaFile = args.Option("ca-file").value_or("");
    options.TimeoutMs = timeout;
    // Before the settings are read, which switch the channel manager on with this client.
    plan.SetChannelManagerFactory([&](const std::string& type) {
        // The lambda captures `hostels`, `options` and `context` by reference, so the factory must
        // only be called while Run is still running.
        auto client = TChannelManagerFactory::Create(type, hostels.Hostel(), options);
        // Only REST-based clients get the notice hook; any other client type is returned without
        // it.
        if (auto* rest = dynamic_cast<TBaseRestManager*>(client.get()))
            rest->SetOperatorNotice(
                [&context](const std::string& text) { *context.Err << Prefix << text << "\n"; });
        return client;
    });
    // Loading the settings both fills Settings() for the checks below and uses the factory
    // installed above.
    root.LoadDbSettings();
    if (!command.Settings().Server.Hostel.ChannelManagerActive) {
        *context.Err << Prefix << "the channel manager is not switched on (HOSTEL_SMOOBU_ACTIVE)\n";
        return 1;
    }
    if (!hostels.Hostel()) {
        *context.Err << Prefix << "the database has no property (hostel_hostels)\n";
        return 1;
    }
    // Activation may still end without a client when the type names no known service, which
    // UsingChannelManager then reveals.
    plan.ActivateChannelManager();
    if (!plan.UsingChannelManager()) {
        *context.Err << Prefix
                     << "no client for CHANNEL_MANAGER_TYPE (SMOOBU or BENTRAL expected)\n";
        return 1;
    }
    // days is at most 366 after ReadNumber, so the narrowing cast keeps its value.
    TChannelSync sync(plan, root.Clock(), static_cast<int>(days));
    const bool ok = sync.SyncNow([&context](const TChannelPullProgress& progress) {
        // A progress item with a room name reports that room 1-based, e.g. Done 0, Total 5, room
        // "A" prints "reading A (1/5)"; an empty name marks the summary.
        if (!progress.Room.empty())
            *context.Out << "reading " << progress.Room << " (" << progress.Done + 1 << "/"
                         << progress.Total << ")\n";
        else
            *context.Out << "rooms read: " << progress.Done << "/" << progress.Total
                         << ", reservations: " << progress.Reservations << "\n";
    });
    *context.Out << (ok ? "sync complete" : "sync failed") << "\n";
    return ok ? 0 : 1;
}

} // namespace vesk::admin
