/*
 * Wraps one mosquitto client for the till. Start creates and configures it, sets the will and
 * launches a private network thread, which connects, loops and reconnects with growing pauses
 * until Stop. Library callbacks run on that thread; they lock a mutex around the shared sets and
 * hand the rest to the user-interface thread through PostToUi, where Connected, Subscribed,
 * Received and the other handlers run. Send and its many helpers build XML packets, stamp the
 * sender and a default topic, and publish them, noting QoS 1 and 2 ids so that Flush can wait for
 * the broker's confirmation. Incoming packets are size-checked on the network thread, then parsed,
 * filtered by sender and target, and given to the packet handler.
 */
#include "messaging/TMqttManager.h"

#include "log/Log.h"
#include "messaging/TCommaText.h"
#include "platform/IUiDispatcher.h"

#include <mosquitto.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace vesk {
namespace {

// Shown instead of the broker password.
constexpr std::string_view PasswordMask = "*****";
// CONNACK codes of MQTT 3.1.1.
constexpr int ConnackBadProtocol = 1;
constexpr int ConnackBadIdentifier = 2;
constexpr int ConnackServerUnavailable = 3;
constexpr int ConnackBadCredentials = 4;
constexpr int ConnackNotAuthorised = 5;
// The granted-QoS value a broker returns in SUBACK for a refused subscription.
constexpr int SubscriptionRefused = 0x80;

void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

std::string Upper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

std::string Lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Encrypted keys are not supported: without this OpenSSL would prompt on the terminal.
int NoKeyPassword(char*, int, int, void*) {
    return 0;
}

// "0" and the empty string both mean a packet for every client; Received accepts such packets
// without comparing client ids.
bool IsEveryone(const std::string& target) {
    return target.empty() || target == "0";
}

// How many received bytes may wait for the user-interface thread at once, in packets of
// the largest allowed size.
constexpr std::size_t QueuedPacketsLimit = 4;

// The text of `<name>` in the first bytes of an unparsed packet, short and printable only.
std::string PeekElement(std::string_view head, std::string_view name) {
    // Looks only at the first <name>, and takes the text up to the next '<'. When no '<' follows,
    // the length is zero and the result is "?", as it is for a missing or empty element.
    const std::string open = "<" + std::string(name) + ">";
    const auto start = head.find(open);
    if (start == std::string_view::npos)
        return "?";
    const auto from = start + open.size();
    const auto end = head.find('<', from);
    const std::string value =
        TMqttManager::LogSafe(head.substr(from, end == std::string_view::npos ? 0 : end - from));
    return value.empty() ? "?" : value;
}

} // namespace

TMqttManager::TMqttManager(TMqttSettings settings, std::string clientId, IUiDispatcher& dispatcher)
    : settings_(std::move(settings))
    , clientId_(std::move(clientId))
    , dispatcher_(dispatcher) {}

TMqttManager::~TMqttManager() {
    Stop();
}

std::string TMqttManager::MakeClientId(std::string_view appTitle, std::string_view clientName) {
    // Example: "Till" and "Desk1" give "TILL-Desk1"; only the title is upper-cased.
    return Upper(appTitle) + "-" + std::string(clientName);
}

std::string TMqttManager::LogSafe(std::string_view text) {
    // Keeps at most 64 bytes and turns each byte below 0x20 or from 0x7F up into '?'. A multi-byte
    // character therefore shows as several question marks.
    std::string value(text.substr(0, 64));
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            c = '?';
    return value;
}

std::string TMqttManager::DescribeUnread(std::string_view payload) {
    // Only the first 4096 bytes are searched, so describing an oversized packet costs a bounded
    // amount of work.
    const std::string_view head = payload.substr(0, 4096);
    return PeekElement(head, "command") + " from " + PeekElement(head, "sender");
}

std::string TMqttManager::DatabaseTopic(std::string_view database) {
    // Example: "Shop" gives "vesk/shop", so differently cased database names share one topic.
    return "vesk/" + Lower(database);
}

bool TMqttManager::Start() {
    // A second Start tears down the old client and thread first, so one manager never runs two
    // network loops.
    if (client_)
        Stop();
    LogMessage(2, "MQTT: ClientID=" + clientId_);
    LogMessage(2, "MQTT: Starting...(" + settings_.Username + "/" + std::string(PasswordMask) + "@"
                      + settings_.Host + ":" + std::to_string(settings_.Port) + ")");
    // Checked before the library is touched: with no host nothing is created, and Stop later has
    // nothing to do.
    if (settings_.Host.empty()) {
        LogMessage(4, "MQTT: No broker host, not connecting");
        return false;
    }

    InitLibrary();
    // true asks for a clean session. this becomes the user data handed to every callback, so the
    // manager must stay at its address until Stop has destroyed the client; the destructor calls
    // Stop.
    client_ = mosquitto_new(clientId_.c_str(), true, this);
    if (!client_) {
        LogMessage(4, "MQTT: Could not create the client");
        return false;
    }
    // Forced to 3.1.1, the version whose CONNACK codes ConnectFailed decodes.
    mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // A password is sent only together with a username, and an empty password is passed as null.
    if (!settings_.Username.empty())
        mosquitto_username_pw_set(client_, settings_.Username.c_str(),
                                  settings_.Password.empty() ? nullptr
                                                             : settings_.Password.c_str());
    if (settings_.UseTls) {
        const char* caFile = settings_.TlsCaFile.empty() ? nullptr : settings_.TlsCaFile.c_str();
        // Without a CA file, the certificates in /etc/ssl/certs are used.
        const char* caPath = caFile ? nullptr : "/etc/ssl/certs";
        const char* certFile =
            settings_.TlsCertFile.empty() ? nullptr : settings_.TlsCertFile.c_str();
        const char* keyFile = settings_.TlsKeyFile.empty() ? nullptr : settings_.TlsKeyFile.c_str();
        const int rc = mosquitto_tls_set(client_, caFile, caPath, certFile, keyFile, NoKeyPassword);
        if (rc != MOSQ_ERR_SUCCESS) {
            LogMessage(4, std::string("MQTT: TLS set-up failed: ") + mosquitto_strerror(rc));
            // Stop destroys the half-configured client, so a later Start begins from nothing.
            Stop();
            return false;
        }
    }
    mosquitto_connect_callback_set(client_, &TMqttManager::OnConnect);
    mosquitto_disconnect_callback_set(client_, &TMqttManager::OnDisconnect);
    mosquitto_publish_callback_set(client_, &TMqttManager::OnPublish);
    mosquitto_subscribe_callback_set(client_, &TMqttManager::OnSubscribe);
    mosquitto_message_callback_set(client_, &TMqttManager::OnMessage);

    // The will has to be set before the first connect, since the broker takes it from the CONNECT
    // packet.
    if (!SendDisconnectedWill()) {
        Stop();
        return false;
    }

    LogMessage(2, "MQTT: Connecting...");
    // Our own network loop rather than mosquitto_loop_start: the library's thread never
    // retries when the very first connect fails (a till that starts before its broker), and
    // its reconnect pause cannot be cut short when the till closes.
    mosquitto_threaded_set(client_, true);
    {
        // Reset under its mutex, so a Stop from an earlier run does not make the new loop leave at
        // once.
        std::lock_guard lock(stopMutex_);
        stopping_ = false;
    }
    // Start returns before any connection exists. connected_ turns true only in OnConnect, and
    // Send refuses until then.
    network_ = std::thread(&TMqttManager::NetworkLoop, this);
    return true;
}

void TMqttManager::Stop() {
    if (!client_)
        return;
    // What was published just before (a key withdrawn from the doors) leaves before the
    // connection ends: the network loop writes it while we wait, for at most two seconds.
    (void)Flush(std::chrono::seconds(2));
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    // Wakes a loop that is sleeping between reconnects in WaitOrStop.
    stopWake_.notify_all();
    // Sends DISCONNECT when connected, so the broker drops the will, and wakes the loop.
    mosquitto_disconnect(client_);
    // The thread is joined before the client is destroyed, because the network thread uses client_
    // until it returns.
    if (network_.joinable())
        network_.join();
    mosquitto_destroy(client_);
    client_ = nullptr;
    connected_ = false;
    // The sets are emptied so that a later Start begins with no message ids or topics left over
    // from the old client.
    subscribed_.clear();
    {
        std::lock_guard lock(publishMutex_);
        unconfirmed_.clear();
    }
    std::lock_guard lock(pendingMutex_);
    pendingSubscriptions_.clear();
}

bool TMqttManager::Flush(std::chrono::milliseconds limit) {
    // With no client there is nothing to wait for, and the result is true.
    if (!client_)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto unconfirmed = [this] {
        std::lock_guard lock(publishMutex_);
        return unconfirmed_.size();
    };
    // The library is asked without our lock held: its network thread holds its own locks
    // while it tells us of a confirmation.
    while (unconfirmed() > 0 || mosquitto_want_write(client_)) {
        // Gives up at once when the connection is down, since nothing can be confirmed then. Stop
        // ignores the result either way.
        if (!connected_ || std::chrono::steady_clock::now() >= deadline) {
            LogMessage(3, "MQTT: " + std::to_string(unconfirmed())
                              + " packets not confirmed by the broker");
            return false;
        }
        // Woken by a confirmation; a written QoS 0 packet has none, so look again soon.
        std::unique_lock lock(publishMutex_);
        confirmed_.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

void TMqttManager::SetPacketHandler(TPacketHandler handler) {
    // Received calls the handler for each packet it accepts; while it is empty, such packets are
    // dropped.
    handler_ = std::move(handler);
}

bool TMqttManager::IsSubscribed(const std::string& topic) const {
    // Holds only topics the broker granted. It is emptied on every connect and disconnect, and
    // refills as SUBACKs come in.
    return subscribed_.count(topic) > 0;
}

// ---- sending ----------------------------------------------------------------------------

TXmlPacket TMqttManager::Make(std::string topic, std::string target, TCommand command,
                              const TPairs& params, int qos) const {
    // Each pair becomes one Name=Value item, in the given order. Values are not escaped, and
    // ValueOf splits at the first '=', so an '=' inside a value stays part of it.
    std::vector<std::string> items;
    items.reserve(params.size());
    for (const auto& [name, value] : params)
        items.push_back(name + "=" + value);
    // The sender is set to this client's id here and again in Send.
    TXmlPacket packet(std::move(topic), clientId_, std::move(target), command, std::move(items));
    packet.Qos = qos;
    return packet;
}

bool TMqttManager::SendCustomMessage(TXmlPacket packet) {
    LogMessage(1, "SendCustomMessage: " + std::string(CommandName(packet.Command)) + " to "
                      + (IsEveryone(packet.Target) ? std::string("everyone") : packet.Target));
    return Send(std::move(packet));
}

bool TMqttManager::Send(TXmlPacket packet) {
    if (!client_)
        return false;
    if (!connected_) {
        LogMessage(3, "MQTT: Client offline, skipping...");
        return false;
    }
    if (settings_.Username.empty()) {
        LogMessage(3, "MQTT: No username, skipping...");
        return false;
    }
    // Overwritten for every packet, so each one published here carries this client's id, which
    // Received compares to drop its own echoes.
    packet.Sender = clientId_;
    if (packet.Topic.empty()) {
        // An empty topic means the first configured subscription. With an empty list, DefaultTopic
        // keeps whatever value it already had.
        if (!settings_.Subscriptions.empty())
            DefaultTopic = settings_.Subscriptions.front();
        packet.Topic = DefaultTopic;
    }
    if (packet.Topic.empty()) {
        LogMessage(3, "MQTT: No topic, skipping...");
        return false;
    }
    const std::string xml = packet.ToString();
    // Command and addressee only: parameters carry documents, card keys and settings.
    LogMessage(2, "MQTT: Sending to topic " + packet.Topic + ": "
                      + std::string(CommandName(packet.Command)) + " to "
                      + (IsEveryone(packet.Target) ? std::string("everyone") : packet.Target) + " ("
                      + std::to_string(xml.size()) + " bytes)");
    // Out-of-range values are clamped: 5 becomes 2, and -1 becomes 0.
    const int qos = std::clamp(packet.Qos, 0, 2);
    int messageId = 0;
    int rc = MOSQ_ERR_SUCCESS;
    {
        // Held until the id is noted, so its confirmation (on the network thread) cannot
        // come first.
        std::unique_lock lock(publishMutex_, std::defer_lock);
        // QoS 0 packets get no confirmation, so they are never tracked and need no lock.
        if (qos > 0)
            lock.lock();
        rc = mosquitto_publish(client_, &messageId, packet.Topic.c_str(),
                               static_cast<int>(xml.size()), xml.data(), qos, packet.Retain);
        if (rc == MOSQ_ERR_SUCCESS && qos > 0)
            unconfirmed_.insert(messageId);
    }
    if (rc == MOSQ_ERR_NO_CONN) {
        // The connection dropped since the check above; the network loop is already
        // reconnecting, and the packet is not kept for later.
        LogMessage(3, "MQTT: Offline, reconnecting...");
        LogMessage(4, "MQTT: Offline, reconnecting failed!");
        return false;
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        LogMessage(4, std::string("MQTT: Sending failed: ") + mosquitto_strerror(rc));
        return false;
    }
    return true;
}

bool TMqttManager::SendDisconnectedWill() {
    if (!client_)
        return false;
    // The will goes to the manager topic, addressed to everyone with Reason=WILL, at QoS 0 and not
    // retained.
    const TXmlPacket will =
        Make(std::string(ManagerTopic), "", TCommand::MQTT_DISCONNECTED, {{"Reason", "WILL"}});
    const std::string xml = will.ToString();
    LogMessage(2, "MQTT: Sending WILL to topic " + will.Topic + ": " + xml);
    const int rc = mosquitto_will_set(client_, will.Topic.c_str(), static_cast<int>(xml.size()),
                                      xml.data(), 0, false);
    if (rc != MOSQ_ERR_SUCCESS) {
        LogMessage(4, std::string("MQTT: Setting the will failed: ") + mosquitto_strerror(rc));
        return false;
    }
    return true;
}

bool TMqttManager::SendConnected(const std::string& requester, const TMqttStationInfo& info) {
    // Addressed to the requester, so the target check in Received makes every other client drop
    // it.
    return Send(Make(std::string(ManagerTopic), requester, TCommand::MQTT_CONNECTED,
                     {{"Environment", info.Environment},
                      {"Username", info.Username},
                      {"AppName", info.AppName},
                      {"AppVer", info.AppVer}}));
}

bool TMqttManager::SendDisconnected() {
    // Goes to whichever client last sent MQTT_SEND_INFO or MQTT_SET_MASTER; an empty
    // MasterClientId addresses everyone.
    return Send(Make(std::string(ManagerTopic), MasterClientId, TCommand::MQTT_DISCONNECTED, {}));
}

bool TMqttManager::SendShowMessage(const std::string& displayName, const TPairs& lines) {
    // An empty name or "0" would address every client, so such a message is refused with false.
    if (IsEveryone(displayName)) {
        LogMessage(2, "MQTT: No display name, skipping...");
        return false;
    }
    return Send(Make("", displayName, TCommand::SHOW_MESSAGE, lines));
}

bool TMqttManager::SendEnumDisplaysReq(const std::string& displayName) {
    if (IsEveryone(displayName)) {
        LogMessage(2, "MQTT: No display name, skipping...");
        return false;
    }
    return Send(Make("", displayName, TCommand::ENUM_DISPLAYS_REQ, {}));
}

bool TMqttManager::SendRefreshReport(const std::string& fileName) {
    // QoS 2, so the broker delivers the refresh exactly once to each subscriber.
    return Send(Make("", "", TCommand::REFRESH_REPORT, {{"FileName", fileName}}, 2));
}

bool TMqttManager::SendFlushCache(const std::string& codeList) {
    return Send(Make("", "", TCommand::FLUSH_CACHE, {{"CodeList", codeList}}));
}

bool TMqttManager::SendPosEvent(const std::string& userRealName) {
    return Send(Make("", "", TCommand::POS_EVENT, {{"Username", userRealName}}));
}

bool TMqttManager::SendSlaveCopyPartner(const std::string& satelliteDatabase,
                                        const std::string& id) {
    // Published on the satellite database's own lower-cased topic, not on the default topic.
    return Send(
        Make(DatabaseTopic(satelliteDatabase), "", TCommand::SLAVE_COPY_PARTNER, {{"Id", id}}, 2));
}

bool TMqttManager::SendSlaveCopyProduct(const std::string& satelliteDatabase,
                                        const std::string& id) {
    return Send(
        Make(DatabaseTopic(satelliteDatabase), "", TCommand::SLAVE_COPY_PRODUCT, {{"Id", id}}, 2));
}

bool TMqttManager::SendSlaveSaveDoc(const std::string& satelliteDatabase,
                                    const std::string& documentXml,
                                    const std::string& environment) {
    const std::string topic = DatabaseTopic(satelliteDatabase);
    constexpr std::string_view prefix = "vesk_";
    // Example: environment "vesk_north" gives location "north"; an environment without the prefix
    // is used unchanged.
    const std::string location =
        environment.starts_with(prefix) ? environment.substr(prefix.size()) : environment;
    LogMessage(2, "Sending doc to: " + topic);
    return Send(Make(topic, "", TCommand::SLAVE_SAVE_DOC,
                     {{"Doc", documentXml}, {"Environment", environment}, {"Location", location}},
                     1));
}

bool TMqttManager::SendRfidAddKey(const std::string& key,
                                  const std::optional<std::string>& hostelId,
                                  const std::string& readerIds) {
    // Nothing is sent without a hostel id, or when the reader ids are empty or "0". False then
    // means refused, not failed.
    if (!hostelId || readerIds.empty() || readerIds == "0")
        return false;
    return Send(Make("", "", TCommand::RFID_ADDKEY,
                     {{"Key", key}, {"HostelId", *hostelId}, {"ReaderId", readerIds}},
                     KeyChangeQos));
}

bool TMqttManager::SendRfidDeleteKey(const std::string& key, const std::string& readerId,
                                     const std::string& hostelId) {
    return Send(Make("", "", TCommand::RFID_DELETEKEY,
                     {{"Key", key}, {"ReaderId", readerId}, {"HostelId", hostelId}}, KeyChangeQos));
}

bool TMqttManager::SendRfidDeleteKey(const std::string& key, const std::string& hostelId,
                                     const std::vector<std::string>& readerIds) {
    std::string joined;
    // Example: {"3", "7"} gives "3/7"; an empty list gives an empty ReaderId.
    for (const std::string& id : readerIds)
        joined += (joined.empty() ? "" : "/") + id;
    return Send(Make("", "", TCommand::RFID_DELETEKEY,
                     {{"Key", key}, {"HostelId", hostelId}, {"ReaderId", joined}}, KeyChangeQos));
}

bool TMqttManager::SendRfidBeep(const std::string& readerId, const std::string& hostelId) {
    return Send(
        Make("", "", TCommand::RFID_BEEP, {{"ReaderId", readerId}, {"HostelId", hostelId}}));
}

bool TMqttManager::SendRfidOpenDoor(const std::string& readerId, const std::string& hostelId) {
    return Send(
        Make("", "", TCommand::RFID_OPENDOOR, {{"ReaderId", readerId}, {"HostelId", hostelId}}));
}

bool TMqttManager::SendRfidResetReader(const std::vector<std::string>& keys,
                                       const std::string& readerId, const std::string& hostelId) {
    // The keys travel as one value inside the Name=Value list; Join quotes any key that holds a
    // comma or a quote.
    return Send(
        Make("", "", TCommand::RFID_RESETREADER,
             {{"KeyList", TCommaText::Join(keys)}, {"ReaderId", readerId}, {"HostelId", hostelId}},
             KeyChangeQos));
}

bool TMqttManager::SendRfidHelloAns(const std::string& readerClientId, const std::string& hostelId,
                                    const std::string& readerId, const std::string& name,
                                    const std::string& type, const std::string& description) {
    // Addressed to the reader that asked, so other clients drop it.
    return Send(Make("", readerClientId, TCommand::RFID_HELLO_ANS,
                     {{"HostelId", hostelId},
                      {"ReaderId", readerId},
                      {"Name", name},
                      {"Type", type},
                      {"Description", description}}));
}

bool TMqttManager::SendRfidKeyData(const std::string& key, const std::string& readerId,
                                   const std::string& message) {
    return Send(Make("", "", TCommand::RFID_KEYDATA,
                     {{"Key", key}, {"ReaderId", readerId}, {"Message", message}}));
}

bool TMqttManager::SendRfidKeyListReq() {
    return Send(Make("", "", TCommand::RFID_KEYLIST_REQ, {}));
}

bool TMqttManager::SendRfidReadersReq() {
    return Send(Make("", "", TCommand::RFID_READERS_REQ, {}));
}

// ---- network thread -----------------------------------------------------------------------

bool TMqttManager::WaitOrStop(int seconds) {
    // True when Stop was requested, whether early or at the end of the wait; false means the whole
    // pause passed.
    std::unique_lock lock(stopMutex_);
    return stopWake_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stopping_; });
}

void TMqttManager::NetworkLoop() {
    // Example: a minimum of 2 and a maximum of 30 give pauses of 2, 4, 8, 16, 30, 30 seconds. A
    // minimum below 1 is raised to 1, and a maximum below the minimum is raised to it.
    const int shortest = std::max(1, settings_.ReconnectDelayMin);
    const int longest = std::max(shortest, settings_.ReconnectDelayMax);
    int delay = shortest;
    bool outageLogged = false;
    // The first connect runs here rather than in Start, so a broker that is down does not delay
    // Start; a failure falls into the retry branch below.
    int rc = mosquitto_connect(client_, settings_.Host.c_str(), static_cast<int>(settings_.Port),
                               settings_.KeepAliveSeconds);
    while (true) {
        {
            std::lock_guard lock(stopMutex_);
            // Checked on every turn, so Stop ends the loop within about one mosquitto_loop
            // timeout.
            if (stopping_)
                break;
        }
        if (rc == MOSQ_ERR_SUCCESS) {
            // Wakes up for keep-alive and whenever another thread publishes.
            rc = mosquitto_loop(client_, 1000, 1);
            // rc turns into an error when the connection drops, which sends the next turn into the
            // reconnect branch. The pause resets only once the broker has accepted in CONNACK, so
            // a broker that keeps refusing keeps the pause growing.
            if (connected_) {
                delay = shortest;
                outageLogged = false;
            }
            continue;
        }
        if (!outageLogged) {
            // Once per outage: a broker that stays away must not fill the log.
            LogMessage(3, std::string("MQTT: No connection to the broker, retrying: ")
                              + (rc == MOSQ_ERR_ERRNO ? "connection refused or unreachable"
                                                      : mosquitto_strerror(rc)));
            outageLogged = true;
        }
        if (WaitOrStop(delay))
            break;
        delay = std::min(delay * 2, longest);
        // Reconnects with the host, port and keep-alive given to the first connect.
        rc = mosquitto_reconnect(client_);
    }
    // Again here, in case Stop came while a reconnect was under way; then lets the
    // DISCONNECT go out before the socket closes.
    mosquitto_disconnect(client_);
    // At most ten rounds of 100 ms, ending early as soon as the loop reports an error such as the
    // closed connection.
    for (int round = 0; round < 10 && mosquitto_loop(client_, 100, 1) == MOSQ_ERR_SUCCESS;
         ++round) {
    }
}

void TMqttManager::PostToUi(std::function<void()> job) {
    // The job holds only a weak_ptr to alive_, so a job that runs after the manager is gone finds
    // it expired and does nothing.
    dispatcher_.Post([alive = std::weak_ptr<int>(alive_), job = std::move(job)] {
        if (alive.lock())
            job();
    });
}

void TMqttManager::OnConnect(mosquitto* client, void* self, int result) {
    auto* manager = static_cast<TMqttManager*>(self);
    // A nonzero result is the broker's CONNACK refusal code, which ConnectFailed decodes.
    if (result != 0) {
        manager->connected_ = false;
        manager->PostToUi([manager, result] { manager->ConnectFailed(result); });
        return;
    }
    manager->connected_ = true;
    // Subscribing here rather than on the user-interface thread: with a clean session
    // every packet published before the subscription is lost, and the screen may be busy.
    for (const std::string& topic : manager->settings_.Subscriptions) {
        // Each topic is requested at QoS 2 and noted under its message id, so OnSubscribe can
        // match the answer. A subscribe call that fails is skipped, and that topic waits for the
        // next connect.
        std::lock_guard lock(manager->pendingMutex_);
        int messageId = 0;
        if (mosquitto_subscribe(client, &messageId, topic.c_str(), 2) == MOSQ_ERR_SUCCESS)
            manager->pendingSubscriptions_[messageId] = topic;
    }
    manager->PostToUi([manager] { manager->Connected(); });
}

void TMqttManager::OnDisconnect(mosquitto*, void* self, int result) {
    auto* manager = static_cast<TMqttManager*>(self);
    // connected_ falls at once, so Send stops publishing before the user-interface thread hears of
    // the loss.
    manager->connected_ = false;
    manager->PostToUi([manager, result] { manager->Disconnected(result); });
}

void TMqttManager::OnPublish(mosquitto*, void* self, int messageId) {
    // Called for every packet written; for QoS 1 and 2 only once the broker confirmed it.
    auto* manager = static_cast<TMqttManager*>(self);
    {
        std::lock_guard lock(manager->publishMutex_);
        // Erasing an id that was never noted, as for QoS 0, does nothing.
        manager->unconfirmed_.erase(messageId);
    }
    manager->confirmed_.notify_all();
}

void TMqttManager::OnSubscribe(mosquitto*, void* self, int messageId, int qosCount,
                               const int* grantedQos) {
    auto* manager = static_cast<TMqttManager*>(self);
    std::string topic;
    {
        std::lock_guard lock(manager->pendingMutex_);
        // Answers whose ids were not noted in OnConnect are ignored.
        const auto found = manager->pendingSubscriptions_.find(messageId);
        if (found == manager->pendingSubscriptions_.end())
            return;
        topic = found->second;
        manager->pendingSubscriptions_.erase(found);
    }
    // Only the first granted value is read, since each request carries one topic.
    const bool granted = qosCount > 0 && grantedQos[0] != SubscriptionRefused;
    manager->PostToUi([manager, topic, granted] { manager->Subscribed(topic, granted); });
}

void TMqttManager::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* manager = static_cast<TMqttManager*>(self);
    // A null topic or payload from the library becomes empty text, so later code needs no null
    // checks.
    std::string topic = message->topic ? message->topic : "";
    const std::string_view raw =
        message->payload && message->payloadlen > 0
            ? std::string_view(static_cast<const char*>(message->payload),
                               static_cast<std::size_t>(message->payloadlen))
            : std::string_view();
    // Checked here, before a copy is made or a parser sees it: any client on the topic can
    // send, and a large packet would otherwise be copied, parsed, logged and shown.
    const std::size_t limit = manager->settings_.MaxPacketBytes;
    if (raw.size() > limit) {
        LogMessage(3, "MQTT: Packet " + DescribeUnread(raw) + " on " + topic + " has "
                          + std::to_string(raw.size()) + " bytes, more than "
                          + std::to_string(limit) + ", skipping...");
        return;
    }
    // fetch_add returns the old total, so queued includes this packet. Example: with a limit of 64
    // KiB, up to 256 KiB may wait; a packet that would go past that is dropped, and its bytes are
    // taken back at once.
    const std::size_t queued = manager->queuedBytes_.fetch_add(raw.size()) + raw.size();
    if (queued > limit * QueuedPacketsLimit) {
        manager->queuedBytes_ -= raw.size();
        LogMessage(3, "MQTT: Too many packets waiting, skipping " + DescribeUnread(raw) + " on "
                          + topic);
        return;
    }
    // The payload is copied because the library's message buffer belongs to this callback. The
    // count drops when the job runs.
    manager->PostToUi([manager, topic = std::move(topic), payload = std::string(raw)] {
        manager->queuedBytes_ -= payload.size();
        manager->Received(topic, payload);
    });
}

// ---- user-interface thread ----------------------------------------------------------------

void TMqttManager::Connected() {
    // Emptied on each connect, because a clean session starts with no subscriptions; the coming
    // SUBACKs refill the set.
    subscribed_.clear();
    LogMessage(2, "MQTT: Connected.");
    LogMessage(2, "MQTT: subscribing to " + TCommaText::Join(settings_.Subscriptions));
    // DefaultTopic becomes the first configured subscription; Send also refreshes it.
    if (!settings_.Subscriptions.empty())
        DefaultTopic = settings_.Subscriptions.front();
}

void TMqttManager::ConnectFailed(int result) {
    switch (result) {
    case ConnackBadProtocol:
    case ConnackBadIdentifier:
        LogMessage(4, "MQTT: Failure: Invalid protocol or invalid indentifier");
        break;
    case ConnackServerUnavailable:
        LogMessage(4, "MQTT: Failure: Server unavailable");
        break;
    case ConnackBadCredentials:
        LogMessage(4, "MQTT: Failure: Invalid credentials");
        break;
    case ConnackNotAuthorised:
        LogMessage(4, "MQTT: Failure: Not Authorised (" + settings_.Username + ")");
        break;
    default:
        // Other codes are described by the library's CONNACK text.
        LogMessage(4, "MQTT: Failure: " + std::string(mosquitto_connack_string(result)));
        break;
    }
}

void TMqttManager::Disconnected(int result) {
    subscribed_.clear();
    LogMessage(2,
               "MQTT: Disconnected from " + settings_.Host + ":" + std::to_string(settings_.Port));
    // Zero follows a disconnect this client asked for, as in Stop. Any other value means the
    // connection was lost, and the network loop reconnects on its own.
    if (result != 0) {
        LogMessage(4, "MQTT: Failure: Connection lost");
        LogMessage(4, "MQTT: Reconnecting...");
    }
}

void TMqttManager::Subscribed(const std::string& topic, bool granted) {
    if (!granted) {
        LogMessage(4, "MQTT: Failure subscribing to " + topic);
        return;
    }
    subscribed_.insert(topic);
    LogMessage(2, "MQTT: Success subscribing to " + topic);
}

void TMqttManager::Received(const std::string& topic, const std::string& payload) {
    // Parsing runs here, on the user-interface thread, after OnMessage's size checks.
    const std::unique_ptr<TXmlPacket> packet = TXmlPacket::Parse(payload);
    if (!packet) {
        LogMessage(1, "MQTT: Got TOPIC: " + topic + ", " + DescribeUnread(payload));
        LogMessage(1, "Message wrong format, skipping...");
        return;
    }
    // Command and sender only: the parameters may carry settings or card codes.
    LogMessage(1, "MQTT: Got TOPIC: " + topic + ", " + std::string(CommandName(packet->Command))
                      + " from " + LogSafe(packet->Sender) + " (" + std::to_string(payload.size())
                      + " bytes)");
    // The topic is taken from where the packet arrived, not from its XML.
    packet->Topic = topic;
    // Drops the echo of this client's own packets, since Send publishes on a subscribed topic by
    // default.
    if (packet->Sender == clientId_) {
        LogMessage(1, "Sender matching, skipping...");
        return;
    }
    // Only packets for everyone, or for exactly this client id, pass; the comparison is
    // case-sensitive.
    if (!IsEveryone(packet->Target) && packet->Target != clientId_) {
        LogMessage(2, "Target (" + LogSafe(packet->Target) + ") not matching to ClientID ("
                          + clientId_ + "), skipping...");
        return;
    }
    // Without a handler, accepted packets are dropped without a log line.
    if (handler_)
        handler_(*packet, payload);
}

} // namespace vesk
