#include "veskctl/commands/TCloseCommand.h"

#include "config/TMqttSettings.h"
#include "data/QueryValues.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "journal/TMqttPosEventSender.h"
#include "journal/TPosFinishText.h"
#include "journal/TPosManager.h"
#include "messaging/TMqttManager.h"
#include "platform/TQueueDispatcher.h"
#include "users/TUser.h"
#include "veskctl/commands/TCommandRoot.h"
#include "veskctl/commands/TServerOptions.h"

#include <unistd.h>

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
    names.insert(
        {"database", "operator", "station", "doc-type", "cash", "cards", "mqtt-host", "mqtt-port"});
    return names;
}

int TCloseCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    const auto station = WholeNumber(args.Option("station").value_or("0"));
    const auto docType = WholeNumber(args.Option("doc-type").value_or("0"));
    const auto cash = ParseMoneyText(args.Option("cash").value_or("0"));
    const auto cards = ParseMoneyText(args.Option("cards").value_or("0"));
    const auto mqttPort = WholeNumber(args.Option("mqtt-port").value_or("0"));
    if (!station || !docType || !cash || !cards || !mqttPort || *mqttPort > 65535
        || !args.Positional().empty()) {
        *context.Err << "usage: veskctl " << Usage() << "\n";
        return 2;
    }
    int exitCode = 0;
    const auto connection = TServerOptions::OpenDatabase(args, context, "close", exitCode);
    if (!connection)
        return exitCode;
    const std::string login = args.Option("operator").value_or("veskctl");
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

    // A real close is announced to the other tills on the database's broker, as the till's
    // own close is, so their till status follows at once. The broker is the one the tills
    // use (MQTT_HOST, MQTT_PORT) unless the options name another. A broker out of reach
    // does not stop the close: the tills see it at their next refresh.
    std::unique_ptr<TQueueDispatcher> dispatcher;
    std::unique_ptr<TMqttManager> broker;
    std::unique_ptr<TMqttPosEventSender> events;
    if (!trial) {
        TMqttSettings mqtt;
        mqtt.LoadDb(tables);
        if (const auto host = args.Option("mqtt-host"))
            mqtt.Host = *host;
        if (*mqttPort > 0)
            mqtt.Port = static_cast<unsigned>(*mqttPort);
        // The client sends nothing without an account name; the tills' or veskctl's own.
        if (mqtt.Username.empty())
            mqtt.Username = "veskctl";
        mqtt.Subscriptions = {TMqttManager::DatabaseTopic(connection->Params().Database)};
        mqtt.ReconnectDelayMin = mqtt.ReconnectDelayMax = 1;
        dispatcher = std::make_unique<TQueueDispatcher>();
        broker = std::make_unique<TMqttManager>(
            mqtt, TMqttManager::MakeClientId("veskctl", "close-" + std::to_string(::getpid())),
            *dispatcher);
        if (broker->Start()
            && dispatcher->RunUntil([&broker] { return broker->IsConnected(); },
                                    std::chrono::seconds(5))) {
            events = std::make_unique<TMqttPosEventSender>(*broker);
            root.SetPosEventSender(events.get());
        } else {
            *context.Err << "veskctl close: the broker at " << mqtt.Host << ":" << mqtt.Port
                         << " did not answer; the other tills are not told of the close\n";
        }
    }
    // One close for every operator, or each operator closes their own payments.
    const bool forAll = tables.GetVariable("DAILY_CLOSE_FOR_ALL", false) == "1";
    auto log = root.Pos()->PerformFinish({login, fullName}, {*station, *docType}, *cash, *cards,
                                         forAll ? std::string() : login, trial);
    if (broker) {
        // The event leaves with the connection's orderly end.
        root.SetPosEventSender(nullptr);
        broker->Stop();
    }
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
