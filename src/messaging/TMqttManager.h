#pragma once

// The workstation's MQTT client: connection, subscriptions, the last will, and every packet
// the till sends.

#include "config/TMqttSettings.h"
#include "messaging/TMqttStationInfo.h"
#include "messaging/TXmlPacket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace vesk {

class IUiDispatcher;

/// Talks to the broker through libmosquitto. The client's network thread never runs our
/// logic: connection changes, subscription acknowledgements and received messages are
/// posted to the user-interface thread through the dispatcher, where the packet handler
/// runs. Sending happens on the caller's thread (the user-interface thread).
///
/// Packets are never queued: while offline they are dropped with a log line.
class TMqttManager {
public:
    /// Called on the user-interface thread for every well-formed packet from another client
    /// that is addressed to us or to everybody; `payload` is the received text.
    using TPacketHandler = std::function<void(const TXmlPacket& packet, std::string_view payload)>;

    static constexpr std::string_view ManagerTopic = "common/manager";

    /// `dispatcher` must outlive the manager.
    TMqttManager(TMqttSettings settings, std::string clientId, IUiDispatcher& dispatcher);
    ~TMqttManager();
    TMqttManager(const TMqttManager&) = delete;
    TMqttManager& operator=(const TMqttManager&) = delete;

    /// The application title in upper case, "-" and the workstation's MqttClientName.
    [[nodiscard]] static std::string MakeClientId(std::string_view appTitle,
                                                  std::string_view clientName);
    /// "vesk/" and the database name in lower case.
    [[nodiscard]] static std::string DatabaseTopic(std::string_view database);

    /// Registers the last will and starts connecting; the client reconnects by itself from
    /// then on. False (logged) when the client could not be set up.
    [[nodiscard]] bool Start();
    /// Disconnects cleanly (the broker does not publish the will) and stops the client,
    /// after waiting a little for what is still being sent (see Flush).
    void Stop();
    /// Waits, at most `limit`, until everything published is written and the broker has
    /// confirmed every packet sent with QoS 1 or 2. True when nothing is left; false (logged)
    /// when something is unconfirmed at the limit or the connection is gone.
    [[nodiscard]] bool Flush(std::chrono::milliseconds limit);

    void SetPacketHandler(TPacketHandler handler);

    [[nodiscard]] const std::string& ClientId() const { return clientId_; }
    /// True while the broker has accepted our connection (any thread).
    [[nodiscard]] bool IsConnected() const { return connected_; }
    /// True once the broker acknowledged our subscription to `topic` on this connection.
    [[nodiscard]] bool IsSubscribed(const std::string& topic) const;

    /// Sender and command of a packet as far as its first bytes tell, for the log line of a
    /// packet that is dropped unread ("?" for what cannot be found); never more than a short
    /// printable text.
    [[nodiscard]] static std::string DescribeUnread(std::string_view payload);

    /// `text` fit for one log line: at most 64 characters, control characters and non-ASCII
    /// bytes replaced by "?". For names that come from peers.
    [[nodiscard]] static std::string LogSafe(std::string_view text);

    /// Client id of the workstation or tool that last claimed to be master.
    std::string MasterClientId;
    /// Topic of packets that have none of their own: the first subscription.
    std::string DefaultTopic;

    /// Logs the packet and sends it. False (logged) when it was dropped.
    [[nodiscard]] bool SendCustomMessage(TXmlPacket packet);

    /// Registers MQTT_DISCONNECTED with Reason=WILL as the last will; takes effect at the
    /// next connect. False when there is no client yet.
    [[nodiscard]] bool SendDisconnectedWill();

    [[nodiscard]] bool SendConnected(const std::string& requester, const TMqttStationInfo& info);
    [[nodiscard]] bool SendDisconnected();
    /// Display lines (name=value) to the customer display `displayName`. An empty name or
    /// "0" would address every workstation, so it means there is no display: nothing is sent.
    [[nodiscard]] bool
    SendShowMessage(const std::string& displayName,
                    const std::vector<std::pair<std::string, std::string>>& lines);
    [[nodiscard]] bool SendEnumDisplaysReq(const std::string& displayName);
    [[nodiscard]] bool SendRefreshReport(const std::string& fileName);
    [[nodiscard]] bool SendFlushCache(const std::string& codeList);
    [[nodiscard]] bool SendPosEvent(const std::string& userRealName);
    [[nodiscard]] bool SendSlaveCopyPartner(const std::string& satelliteDatabase,
                                            const std::string& id);
    [[nodiscard]] bool SendSlaveCopyProduct(const std::string& satelliteDatabase,
                                            const std::string& id);
    /// The processed document's XML to a satellite database; `environment` is our database.
    [[nodiscard]] bool SendSlaveSaveDoc(const std::string& satelliteDatabase,
                                        const std::string& documentXml,
                                        const std::string& environment);

    /// A key card for the door readers; `hostelId` is that of the card's first access entry
    /// (nullopt: no access entries). Not sent without access or with readers "" or "0".
    [[nodiscard]] bool SendRfidAddKey(const std::string& key,
                                      const std::optional<std::string>& hostelId,
                                      const std::string& readerIds);
    [[nodiscard]] bool SendRfidDeleteKey(const std::string& key, const std::string& readerId,
                                         const std::string& hostelId);
    /// The same for several readers, their ids joined by "/".
    [[nodiscard]] bool SendRfidDeleteKey(const std::string& key, const std::string& hostelId,
                                         const std::vector<std::string>& readerIds);
    [[nodiscard]] bool SendRfidBeep(const std::string& readerId, const std::string& hostelId);
    [[nodiscard]] bool SendRfidOpenDoor(const std::string& readerId, const std::string& hostelId);
    [[nodiscard]] bool SendRfidResetReader(const std::vector<std::string>& keys,
                                           const std::string& readerId,
                                           const std::string& hostelId);
    [[nodiscard]] bool SendRfidHelloAns(const std::string& readerClientId,
                                        const std::string& hostelId, const std::string& readerId,
                                        const std::string& name, const std::string& type,
                                        const std::string& description);
    [[nodiscard]] bool SendRfidKeyData(const std::string& key, const std::string& readerId,
                                       const std::string& message);
    [[nodiscard]] bool SendRfidKeyListReq();
    [[nodiscard]] bool SendRfidReadersReq();

private:
    using TPairs = std::vector<std::pair<std::string, std::string>>;
    /// What a door reader accepts changes only with the broker's confirmation (Flush waits
    /// for it): a withdrawn key that never arrived would still open the door.
    static constexpr int KeyChangeQos = 1;

    [[nodiscard]] bool Send(TXmlPacket packet);
    [[nodiscard]] TXmlPacket Make(std::string topic, std::string target, TCommand command,
                                  const TPairs& params, int qos = 0) const;
    /// Runs `job` on the user-interface thread unless the manager is gone by then.
    void PostToUi(std::function<void()> job);

    // Network thread.
    void NetworkLoop();
    /// Waits `seconds` unless Stop comes first; true when stopping.
    bool WaitOrStop(int seconds);
    static void OnConnect(mosquitto* client, void* self, int result);
    static void OnDisconnect(mosquitto* client, void* self, int result);
    static void OnPublish(mosquitto* client, void* self, int messageId);
    static void OnSubscribe(mosquitto* client, void* self, int messageId, int qosCount,
                            const int* grantedQos);
    static void OnMessage(mosquitto* client, void* self, const mosquitto_message* message);

    // User-interface thread.
    void Connected();
    void ConnectFailed(int result);
    void Disconnected(int result);
    void Subscribed(const std::string& topic, bool granted);
    void Received(const std::string& topic, const std::string& payload);

    const TMqttSettings settings_;
    const std::string clientId_;
    IUiDispatcher& dispatcher_;
    TPacketHandler handler_;

    mosquitto* client_ = nullptr;
    std::thread network_;
    std::mutex stopMutex_;
    std::condition_variable stopWake_;
    bool stopping_ = false;
    std::atomic<bool> connected_ = false;
    std::set<std::string> subscribed_;

    /// Bytes of received packets posted to the user-interface thread and not handled yet: a
    /// flood is dropped at the network thread instead of piling up in memory.
    std::atomic<std::size_t> queuedBytes_ = 0;

    std::mutex pendingMutex_;
    std::map<int, std::string> pendingSubscriptions_; ///< message id -> topic

    /// Message ids of packets sent with QoS 1 or 2 that the broker has not confirmed yet.
    std::mutex publishMutex_;
    std::condition_variable confirmed_;
    std::set<int> unconfirmed_;

    /// Posted jobs hold a weak reference; a job that runs after the manager died does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace vesk
