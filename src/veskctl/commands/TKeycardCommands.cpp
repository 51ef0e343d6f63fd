/*
 * Implements the keycard list and keycard revoke commands on the accommodation root's
 * TRfidManager. Both start TCommandRoot only up to the stock managers and read numeric options
 * through Number. The list command prints one tab-separated line per row of the key-card view,
 * with masked codes unless --show-codes is given. The revoke command settles the broker settings,
 * connects a TMqttManager driven by a local TQueueDispatcher and hands it to the root while the
 * card's permissions are removed per reader or per property. It then flushes, stops and detaches
 * the broker, and the exit code reflects both the database removals and the broker confirmation.
 */
#include "veskctl/commands/TKeycardCommands.h"

#include "accommodation/keycards/TRfidManager.h"
#include "core/TAccommodationRoot.h"
#include "data/TDbConnection.h"
#include "messaging/TMqttManager.h"
#include "platform/IUiDispatcher.h"
#include "platform/TQueueDispatcher.h"
#include "veskctl/commands/TCommandRoot.h"
#include "veskctl/commands/TServerOptions.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <ostream>
#include <set>

namespace vesk::admin {
namespace {

// Nullopt when the option is absent, -1 when it is not a plain non-negative int (for example "7x",
// "-2" or an overflow), else the number.
std::optional<int> Number(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    int number = 0;
    const auto* end = text->data() + text->size();
    const auto [last, error] = std::from_chars(text->data(), end, number);
    if (error != std::errc() || last != end || number < 0)
        return -1;
    return number;
}

} // namespace

std::set<std::string> TKeycardListCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert({"database", "hostel", "resource"});
    return names;
}

int TKeycardListCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    const auto hostel = Number(args.Option("hostel"));
    const auto resource = Number(args.Option("resource"));
    // -1 from Number marks a malformed option and becomes a usage error; absent options pass to
    // ViewKeyCards as 0.
    if (!args.Positional().empty() || hostel == -1 || resource == -1) {
        *context.Err << "usage: veskctl " << Usage() << "\n";
        return 2;
    }
    int exitCode = 0;
    const auto database = TServerOptions::OpenDatabase(args, context, "keycard list", exitCode);
    if (!database)
        return exitCode;
    TCommandRoot command(*database, "veskctl", TAppRoot::TUpTo::Stock);
    if (!command.Ok()) {
        *context.Err << "veskctl keycard list: the managers could not be started\n";
        return 1;
    }
    TRfidManager& rfid = command.Root().OpenAccommodation()->Keycards();
    auto rows = rfid.ViewKeyCards(hostel.value_or(0), resource.value_or(0), args.Flag("all-rooms"));
    if (!rows) {
        *context.Err << "veskctl keycard list: the key cards could not be read\n";
        return 1;
    }
    const bool show = args.Flag("show-codes");
    std::size_t count = 0;
    // count advances with each row in the loop step, so it equals the number of lines printed.
    for (rows->First(); !rows->Eof(); rows->Next(), ++count) {
        const std::string code = rows->AsText("KEYCARD");
        const std::string room = rows->AsText("RESOURCE_TITLE");
        *context.Out << (show ? code : TKeyCard::Masked(code)) << "\treader "
                     << rows->AsText("READER_ID") << "\t" << (room.empty() ? "-" : room) << "\t"
                     << rows->AsText("VALID_FROM") << " - " << rows->AsText("VALID_TO") << "\t"
                     << rows->AsText("NOTES") << "\n";
    }
    *context.Out << "key cards valid today: " << count << "\n";
    return 0;
}

std::set<std::string> TKeycardRevokeCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert({"database", "reader", "hostel", "mqtt-host", "mqtt-port", "mqtt-user",
                  "mqtt-password-file"});
    return names;
}

int TKeycardRevokeCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    static constexpr const char* Prefix = "veskctl keycard revoke: ";
    const auto reader = Number(args.Option("reader"));
    const auto hostel = Number(args.Option("hostel"));
    const auto port = Number(args.Option("mqtt-port"));
    // --reader and --hostel are mutually exclusive, and exactly one non-empty card code is
    // required.
    if (args.Positional().size() != 1 || args.Positional()[0].empty() || reader == -1
        || hostel == -1 || port == -1 || (reader && hostel)) {
        *context.Err << "usage: veskctl " << Usage() << "\n";
        return 2;
    }
    TMqttSettings mqtt;
    // Each broker setting comes from its option first and then from the environment; the port
    // falls back to 1883 and the user to "veskctl".
    const char* envHost = std::getenv("VESK_MQTT_HOST");
    const char* envPort = std::getenv("VESK_MQTT_PORT");
    mqtt.Host = args.Option("mqtt-host").value_or(envHost ? envHost : "");
    mqtt.Port = static_cast<unsigned>(port.value_or(envPort ? std::atoi(envPort) : 1883));
    mqtt.Username = args.Option("mqtt-user").value_or("veskctl");
    if (const auto file = args.Option("mqtt-password-file")) {
        std::ifstream in(*file);
        // Only the first line of the password file is used, and a file that is missing or empty is
        // a usage error.
        if (!in || !std::getline(in, mqtt.Password)) {
            *context.Err << Prefix << "the broker password file cannot be read\n";
            return 2;
        }
    }
    // The missing broker is detected before the database is opened, so nothing is removed when the
    // readers cannot be told.
    if (mqtt.Host.empty()) {
        *context.Err << Prefix
                     << "no broker (--mqtt-host or VESK_MQTT_HOST): the door readers "
                        "could not be told, nothing revoked\n";
        return 2;
    }
    int exitCode = 0;
    std::string error;
    const auto params = TServerOptions::Resolve(args, context, error);
    const auto database = TServerOptions::OpenDatabase(args, context, "keycard revoke", exitCode);
    if (!database || !params)
        return database ? 1 : exitCode;
    TCommandRoot command(*database, "veskctl", TAppRoot::TUpTo::Stock);
    if (!command.Ok()) {
        *context.Err << Prefix << "the managers could not be started\n";
        return 1;
    }
    TRfidManager& rfid = command.Root().OpenAccommodation()->Keycards();
    const std::string& code = args.Positional()[0];
    const auto card = rfid.LoadKeyCard(code);
    if (!card) {
        *context.Err << Prefix << "no key card " << TKeyCard::Masked(code) << "\n";
        return 1;
    }

    // The client id carries the process id so that concurrent revoke runs connect as distinct
    // clients, and the one-second reconnect delays keep the wait short.
    mqtt.Subscriptions = {TMqttManager::DatabaseTopic(params->Database)};
    mqtt.ReconnectDelayMin = mqtt.ReconnectDelayMax = 1;
    TQueueDispatcher dispatcher;
    TMqttManager broker(
        mqtt, TMqttManager::MakeClientId("veskctl", "revoke-" + std::to_string(::getpid())),
        dispatcher);
    // The dispatcher is pumped until the broker reports a connection, giving up after ten seconds.
    if (!broker.Start()
        || !dispatcher.RunUntil([&broker] { return broker.IsConnected(); },
                                std::chrono::seconds(10))) {
        *context.Err << Prefix << "the broker at " << mqtt.Host << ":" << mqtt.Port
                     << " did not answer: the door readers could not be told, nothing revoked\n";
        return 1;
    }
    // The root uses this broker for the removals below; it is reset to null after Stop because the
    // broker is a local object.
    command.Root().SetMqttManager(&broker);
    bool ok = true;
    if (reader) {
        ok = rfid.RemoveKeyCard(*card, *reader);
        *context.Out << TKeyCard::Masked(code) << " withdrawn from reader " << *reader << "\n";
    } else {
        // Without --hostel, the set gathers each property from the card's access list once, so
        // duplicate entries yield one removal.
        std::set<int> hostels;
        if (hostel)
            hostels.insert(*hostel);
        else
            for (const auto& access : card->AccessList)
                hostels.insert(access.HostelId);
        for (const int id : hostels) {
            // The removal runs first, so every property is attempted even after an earlier
            // failure, and ok stays false once any removal fails.
            ok = rfid.RemoveKeyCardHostel(*card, id) && ok;
            *context.Out << TKeyCard::Masked(code) << " withdrawn from property " << id << "\n";
        }
    }
    // Done only once the broker has the withdrawals: a reader never told still opens.
    const bool told = broker.Flush(std::chrono::seconds(10));
    broker.Stop();
    command.Root().SetMqttManager(nullptr);
    if (!told)
        *context.Err << Prefix
                     << "the broker did not confirm the withdrawal: the door readers may still "
                        "accept the card; reset the readers\n";
    if (!ok)
        *context.Err << Prefix << "a permission row could not be deleted\n";
    return ok && told ? 0 : 1;
}

} // namespace vesk::admin
