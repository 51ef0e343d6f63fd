#include "messaging/TMqttManager.h"

#include "messaging/MqttTestSupport.h"
#include "messaging/TMqttCommandHandler.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <map>

namespace vesk {
namespace {

using test::TLogCapture;
using test::TOwnBroker;
using test::TPeer;
using test::TQueueDispatcher;
using test::TReceived;
using test::UniqueName;
using test::WaitLimit;

TMqttSettings SettingsFor(const std::string& database, int port = test::TestServer::MqttPort()) {
    TMqttSettings settings;
    settings.Host = test::TestServer::MqttHost();
    settings.Port = static_cast<unsigned>(port);
    settings.Username = "vesk-test";
    settings.Password = "s3cret-broker-pw";
    settings.Subscriptions = {TMqttManager::DatabaseTopic(database)};
    settings.ReconnectDelayMin = 1;
    settings.ReconnectDelayMax = 1;
    return settings;
}

std::unique_ptr<TXmlPacket> PacketOf(const TReceived& message) {
    return TXmlPacket::Parse(message.Payload);
}

/// A manager of ours on the shared test broker, with its own database topic.
class TMqttManagerTest : public ::testing::Test {
protected:
    TMqttManagerTest()
        : database_(UniqueName("Vt_Mqtt"))
        , topic_(TMqttManager::DatabaseTopic(database_))
        , clientId_(TMqttManager::MakeClientId("VeskPOS", UniqueName("guid")))
        , manager_(SettingsFor(database_), clientId_, dispatcher_) {
        manager_.SetPacketHandler(
            [this](const TXmlPacket& packet, std::string_view) { received_.push_back(packet); });
    }

    void StartAndSubscribe() {
        ASSERT_TRUE(manager_.Start());
        ASSERT_TRUE(dispatcher_.RunUntil([&] { return manager_.IsSubscribed(topic_); }))
            << log_.Text();
    }

    /// Publishes `marker` from `peer` and drains until our manager has it: everything the
    /// peer published before has been handled by then (one publisher, one QoS, in order).
    void DrainThrough(TPeer& peer, const std::string& marker) {
        const TXmlPacket packet(topic_, marker, "", TCommand::MQTT_PING,
                                std::vector<std::string>{});
        peer.Publish(topic_, packet.ToString());
        ASSERT_TRUE(dispatcher_.RunUntil([&] {
            return std::any_of(received_.begin(), received_.end(),
                               [&](const TXmlPacket& p) { return p.Sender == marker; });
        }));
    }

    TLogCapture log_;
    TQueueDispatcher dispatcher_;
    const std::string database_;
    const std::string topic_;
    const std::string clientId_;
    TMqttManager manager_;
    std::vector<TXmlPacket> received_;
};

TEST(TMqttManagerNames, ClientIdAndTopics) {
    EXPECT_EQ(TMqttManager::MakeClientId("VeskPOS", "1c2b7d44-0f7e"), "VESKPOS-1c2b7d44-0f7e");
    EXPECT_EQ(TMqttManager::DatabaseTopic("Vesk_Demo"), "vesk/vesk_demo");
}

// Ours arrive at another till with our client id; of the peer's packets only those for us
// or for everyone reach the handler, never our own id nor malformed text.
TEST_F(TMqttManagerTest, SecondTillExchangeWithTargetAndSenderFiltering) {
    StartAndSubscribe();
    TPeer till(UniqueName("VESKPOS-PEER"));
    till.Subscribe(topic_);

    ASSERT_TRUE(manager_.SendRefreshReport("receipt.rtm"));
    const auto ours = till.WaitFor([&](const TReceived& m) {
        const auto p = PacketOf(m);
        return p && p->Sender == clientId_;
    });
    ASSERT_TRUE(ours);
    const auto packet = PacketOf(*ours);
    EXPECT_EQ(ours->Topic, topic_);
    EXPECT_EQ(ours->Qos, 2);
    EXPECT_EQ(packet->Command, TCommand::REFRESH_REPORT);
    EXPECT_EQ(packet->Params, std::vector<std::string>{"FileName=receipt.rtm"});

    const auto publish = [&](const std::string& sender, const std::string& target,
                             const std::string& note) {
        till.Publish(topic_, TXmlPacket(topic_, sender, target, TCommand::SHOW_MESSAGE,
                                        std::vector<std::string>{"Note=" + note})
                                 .ToString());
    };
    publish("VESKPOS-PEER", clientId_, "for us");
    publish("VESKPOS-PEER", "0", "for all by zero");
    publish("VESKPOS-PEER", "", "for all by empty");
    publish("VESKPOS-PEER", "VESKPOS-SOMEONE-ELSE", "for another till");
    publish("VESKPOS-PEER", "Display", "for a display");
    publish(clientId_, "", "forged with our id");
    till.Publish(topic_, "<msg><sender>VESKPOS-PEER</sender></msg>");
    DrainThrough(till, "MARKER");

    std::vector<std::string> notes;
    for (const auto& p : received_)
        if (p.Sender != "MARKER")
            notes.push_back(p.Value("Note"));
    EXPECT_EQ(notes, (std::vector<std::string>{"for us", "for all by zero", "for all by empty"}));
    EXPECT_TRUE(log_.Contains("Target (VESKPOS-SOMEONE-ELSE) not matching to ClientID (" + clientId_
                              + "), skipping..."));
    EXPECT_TRUE(log_.Contains("Sender matching, skipping..."));
    EXPECT_TRUE(log_.Contains("Message wrong format, skipping..."));
    EXPECT_TRUE(log_.Contains("MQTT: Got TOPIC: " + topic_ + ", SHOW_MESSAGE from VESKPOS-PEER ("))
        << "command and sender, never the parameters";
    EXPECT_FALSE(log_.Contains("for all by zero"));
}

TEST_F(TMqttManagerTest, ManagementToolGetsConnectedAndDisconnected) {
    class TStation : public IMqttCommandTarget {
    public:
        void ShowOperatorMessage(const std::string&) override {}
        void ShowInformation(const std::string&) override {}
        bool FetchResource(const std::string&, const std::filesystem::path&) override {
            return false;
        }
        bool StoreResource(const std::filesystem::path&) override { return false; }
        bool DownloadReport(const std::string&, const std::filesystem::path&) override {
            return false;
        }
        void SetLogo(const std::filesystem::path&) override {}
        void FlushCache(const std::string&) override {}
        void UpdateFiscalSettings(const std::string&) override {}
        bool ConfirmRemoteHelp(const std::string&) override { return false; }
        void StartRemoteHelp() override {}
        TMqttStationInfo StationInfo() override {
            return {"Vesk_Demo", "admin", "VeskPOS", "1.2.3.4"};
        }
        void RaiseRfidCommand(const TXmlPacket&) override {}
    } station;
    const std::string toolId = UniqueName("MANAGER-TOOL");
    TMqttCommandHandler handler(manager_, station, {}, {toolId});
    manager_.SetPacketHandler([&](const TXmlPacket& packet, std::string_view payload) {
        handler.Handle(packet, payload);
    });
    StartAndSubscribe();

    TPeer tool(toolId);
    tool.Subscribe(std::string(TMqttManager::ManagerTopic));
    tool.Publish(topic_, TXmlPacket(topic_, toolId, "", TCommand::MQTT_SEND_INFO, "").ToString());

    const auto fromUs = [&](TCommand command) {
        return [&, command](const TReceived& m) {
            const auto p = PacketOf(m);
            return p && p->Sender == clientId_ && p->Command == command;
        };
    };
    // The request is handled on our "user-interface thread", the answer then crosses the broker.
    ASSERT_TRUE(dispatcher_.RunUntil([&] { return manager_.MasterClientId == toolId; }));
    const auto answer = tool.WaitFor(fromUs(TCommand::MQTT_CONNECTED));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Topic, "common/manager");
    const auto connected = PacketOf(*answer);
    EXPECT_EQ(connected->Target, toolId);
    EXPECT_EQ(connected->Params,
              (std::vector<std::string>{"Environment=Vesk_Demo", "Username=admin",
                                        "AppName=VeskPOS", "AppVer=1.2.3.4"}));
    EXPECT_EQ(manager_.MasterClientId, toolId);

    ASSERT_TRUE(manager_.SendDisconnected());
    const auto gone = tool.WaitFor(fromUs(TCommand::MQTT_DISCONNECTED));
    ASSERT_TRUE(gone);
    EXPECT_EQ(PacketOf(*gone)->Target, toolId);
    EXPECT_TRUE(PacketOf(*gone)->Params.empty());
}

// A packet over the size limit is dropped before it is copied or parsed; the log names its
// command and sender as far as its first bytes tell, never its content.
TEST(TMqttManagerLimits, OversizedPacketsAreDroppedUnread) {
    TLogCapture log;
    TQueueDispatcher dispatcher;
    const std::string database = UniqueName("Vt_Mqtt");
    auto settings = SettingsFor(database);
    settings.MaxPacketBytes = 4096;
    const std::string topic = settings.Subscriptions.front();
    TMqttManager manager(settings, UniqueName("VESKPOS-LIMIT"), dispatcher);
    std::vector<std::string> notes;
    manager.SetPacketHandler(
        [&](const TXmlPacket& packet, std::string_view) { notes.push_back(packet.Value("Note")); });
    ASSERT_TRUE(manager.Start());
    ASSERT_TRUE(dispatcher.RunUntil([&] { return manager.IsSubscribed(topic); }));

    TPeer peer(UniqueName("VESKPOS-BIG"));
    const auto packet = [&](const std::string& note) {
        return TXmlPacket(topic, "VESKPOS-BIG\n", "", TCommand::SHOW_MESSAGE,
                          std::vector<std::string>{"Note=" + note})
            .ToString();
    };
    peer.Publish(topic, packet("card-1234-" + std::string(5000, 'x')));
    peer.Publish(topic, packet("small"));
    ASSERT_TRUE(dispatcher.RunUntil([&] { return !notes.empty(); }));
    EXPECT_EQ(notes, std::vector<std::string>{"small"});
    EXPECT_TRUE(log.Contains("MQTT: Packet SHOW_MESSAGE from VESKPOS-BIG? on " + topic))
        << log.Text();
    EXPECT_TRUE(log.Contains("bytes, more than 4096, skipping..."));
    EXPECT_FALSE(log.Contains("card-1234")) << "content is never logged";
}

TEST_F(TMqttManagerTest, CustomerDisplayAnswersAndShowsLines) {
    StartAndSubscribe();
    const std::string displayName = UniqueName("Display");
    TPeer display(UniqueName("DISPLAY"));
    display.OnMessage([&](TPeer& self, const TReceived& message) {
        const auto p = PacketOf(message);
        if (p && p->Command == TCommand::ENUM_DISPLAYS_REQ && p->Target == displayName)
            self.Publish(message.Topic,
                         TXmlPacket(message.Topic, "DISPLAY-HW-1", p->Sender,
                                    TCommand::ENUM_DISPLAYS_ANS, "DisplayId=" + displayName)
                             .ToString());
    });
    display.Subscribe(topic_);

    ASSERT_TRUE(manager_.SendEnumDisplaysReq(displayName));
    ASSERT_TRUE(dispatcher_.RunUntil([&] {
        return std::any_of(received_.begin(), received_.end(), [](const TXmlPacket& p) {
            return p.Command == TCommand::ENUM_DISPLAYS_ANS;
        });
    }));
    const auto answer = std::find_if(received_.begin(), received_.end(), [](const auto& p) {
        return p.Command == TCommand::ENUM_DISPLAYS_ANS;
    });
    EXPECT_EQ(answer->Value("DisplayId"), displayName);

    // No display name must not become "every workstation".
    EXPECT_FALSE(manager_.SendShowMessage("", {{"LINE1", "Skupaj"}}));
    EXPECT_FALSE(manager_.SendShowMessage("0", {{"LINE1", "Skupaj"}}));
    EXPECT_FALSE(manager_.SendEnumDisplaysReq(""));
    ASSERT_TRUE(
        manager_.SendShowMessage(displayName, {{"LINE1", "Skupaj, z DDV"}, {"LINE2", "12,40"}}));
    const auto shown = display.WaitFor([&](const TReceived& m) {
        const auto p = PacketOf(m);
        return p && p->Command == TCommand::SHOW_MESSAGE;
    });
    ASSERT_TRUE(shown);
    const auto lines = PacketOf(*shown);
    EXPECT_EQ(lines->Target, displayName) << "the first SHOW_MESSAGE is the addressed one";
    EXPECT_EQ(lines->Params, (std::vector<std::string>{"LINE1=Skupaj, z DDV", "LINE2=12,40"}));
    EXPECT_TRUE(log_.Contains("MQTT: No display name, skipping..."));
}

// Every sender's packet as a peer sees it: topic, command, target, parameters and QoS.
TEST_F(TMqttManagerTest, SendersWriteTheirPackets) {
    StartAndSubscribe();
    const std::string satellite = UniqueName("Vesk_Sat");
    const std::string satelliteTopic = TMqttManager::DatabaseTopic(satellite);
    TPeer peer(UniqueName("VESKPOS-PEER"));
    peer.Subscribe(topic_);
    peer.Subscribe(satelliteTopic);

    using Params = std::vector<std::string>;
    struct Expected {
        std::function<bool()> Send;
        std::string Topic;
        TCommand Command;
        std::string Target;
        Params Parameters;
        int Qos;
    };
    const std::string doc = "<document id=\"7\"><item qty=\"1,5\"/></document>";
    const std::vector<Expected> cases = {
        {[&] { return manager_.SendFlushCache("vars"); },
         topic_,
         TCommand::FLUSH_CACHE,
         "",
         {"CodeList=vars"},
         0},
        {[&] { return manager_.SendPosEvent("Ana Novak"); },
         topic_,
         TCommand::POS_EVENT,
         "",
         {"Username=Ana Novak"},
         0},
        {[&] { return manager_.SendSlaveCopyPartner(satellite, "42"); },
         satelliteTopic,
         TCommand::SLAVE_COPY_PARTNER,
         "",
         {"Id=42"},
         2},
        {[&] { return manager_.SendSlaveCopyProduct(satellite, "43"); },
         satelliteTopic,
         TCommand::SLAVE_COPY_PRODUCT,
         "",
         {"Id=43"},
         2},
        {[&] { return manager_.SendSlaveSaveDoc(satellite, doc, "vesk_main"); },
         satelliteTopic,
         TCommand::SLAVE_SAVE_DOC,
         "",
         {"Doc=" + doc, "Environment=vesk_main", "Location=main"},
         1},
        {[&] { return manager_.SendRfidAddKey("0A1B", std::string("3"), "1,2"); },
         topic_,
         TCommand::RFID_ADDKEY,
         "",
         {"Key=0A1B", "HostelId=3", "ReaderId=1,2"},
         1}, // key changes wait for the broker's confirmation
        {[&] { return manager_.SendRfidDeleteKey("0A1B", "5", "3"); },
         topic_,
         TCommand::RFID_DELETEKEY,
         "",
         {"Key=0A1B", "ReaderId=5", "HostelId=3"},
         1}, // key changes wait for the broker's confirmation
        {[&] {
             return manager_.SendRfidDeleteKey("0A1B", "3", Params{"1", "2", "7"});
         },
         topic_,
         TCommand::RFID_DELETEKEY,
         "",
         {"Key=0A1B", "HostelId=3", "ReaderId=1/2/7"},
         1}, // key changes wait for the broker's confirmation
        {[&] { return manager_.SendRfidBeep("5", "3"); },
         topic_,
         TCommand::RFID_BEEP,
         "",
         {"ReaderId=5", "HostelId=3"},
         0},
        {[&] { return manager_.SendRfidOpenDoor("5", "3"); },
         topic_,
         TCommand::RFID_OPENDOOR,
         "",
         {"ReaderId=5", "HostelId=3"},
         0},
        {[&] {
             return manager_.SendRfidResetReader({"K1", "K2"}, "5", "3");
         },
         topic_,
         TCommand::RFID_RESETREADER,
         "",
         {"KeyList=K1,K2", "ReaderId=5", "HostelId=3"},
         1}, // key changes wait for the broker's confirmation
        {[&] { return manager_.SendRfidHelloAns("READER-5", "3", "5", "Vhod", "door", "Glavni"); },
         topic_,
         TCommand::RFID_HELLO_ANS,
         "READER-5",
         {"HostelId=3", "ReaderId=5", "Name=Vhod", "Type=door", "Description=Glavni"},
         0},
        {[&] { return manager_.SendRfidKeyData("0A1B", "5", "ok"); },
         topic_,
         TCommand::RFID_KEYDATA,
         "",
         {"Key=0A1B", "ReaderId=5", "Message=ok"},
         0},
        {[&] { return manager_.SendRfidKeyListReq(); },
         topic_,
         TCommand::RFID_KEYLIST_REQ,
         "",
         {},
         0},
        {[&] { return manager_.SendRfidReadersReq(); },
         topic_,
         TCommand::RFID_READERS_REQ,
         "",
         {},
         0},
    };
    for (const auto& expected : cases) {
        const std::string name(CommandName(expected.Command));
        ASSERT_TRUE(expected.Send()) << name;
        const auto seen = peer.WaitFor([&](const TReceived& m) {
            const auto p = PacketOf(m);
            return p && p->Sender == clientId_ && p->Command == expected.Command
                   && p->Params == expected.Parameters;
        });
        ASSERT_TRUE(seen) << name;
        EXPECT_EQ(seen->Topic, expected.Topic) << name;
        EXPECT_EQ(seen->Qos, expected.Qos) << name;
        EXPECT_EQ(PacketOf(*seen)->Target, expected.Target) << name;
    }
    EXPECT_TRUE(log_.Contains("Sending doc to: " + satelliteTopic));

    // A key card without access or without readers is not sent.
    EXPECT_FALSE(manager_.SendRfidAddKey("0A1B", std::nullopt, "1"));
    EXPECT_FALSE(manager_.SendRfidAddKey("0A1B", std::string("3"), "0"));
    EXPECT_FALSE(manager_.SendRfidAddKey("0A1B", std::string("3"), ""));
}

// Sending while the broker cannot be reached drops each packet with one line; the start
// line masks the password, which never reaches the log.
TEST(TMqttManagerOffline, DropsPacketsAndNeverLogsThePassword) {
    TLogCapture log;
    TQueueDispatcher dispatcher;
    const std::string database = UniqueName("Vt_Mqtt");
    const int closedPort = test::FreePort();
    TMqttManager manager(SettingsFor(database, closedPort), "VESKPOS-OFFLINE", dispatcher);
    EXPECT_FALSE(manager.SendPosEvent("x")) << "no client yet: nothing happens";
    ASSERT_TRUE(manager.Start());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(manager.SendPosEvent("Ana"));
    dispatcher.RunPending();
    const std::string text = log.Text();
    std::size_t count = 0;
    for (std::size_t at = text.find("MQTT: Client offline, skipping..."); at != std::string::npos;
         at = text.find("MQTT: Client offline, skipping...", at + 1))
        ++count;
    EXPECT_EQ(count, 3u);
    EXPECT_NE(text.find("MQTT: Starting...(vesk-test/*****@" + test::TestServer::MqttHost() + ":"
                        + std::to_string(closedPort) + ")"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("MQTT: ClientID=VESKPOS-OFFLINE"), std::string::npos);
    EXPECT_EQ(text.find("s3cret-broker-pw"), std::string::npos);
    EXPECT_NE(text.find("   Info  MQTT: Connecting..."), std::string::npos)
        << "connecting is no error: " << text;
}

TEST(TMqttManagerOffline, NoUsernameMeansNothingIsSent) {
    TLogCapture log;
    TQueueDispatcher dispatcher;
    auto settings = SettingsFor(UniqueName("Vt_Mqtt"));
    settings.Username.clear();
    settings.Password.clear();
    TMqttManager manager(settings, UniqueName("VESKPOS-ANON"), dispatcher);
    ASSERT_TRUE(manager.Start());
    ASSERT_TRUE(dispatcher.RunUntil([&] { return manager.IsConnected(); }));
    EXPECT_FALSE(manager.SendPosEvent("Ana"));
    EXPECT_TRUE(log.Contains("MQTT: No username, skipping..."));
}

// The broker publishes the will when a till disappears without saying goodbye. The till
// runs in a child process that is killed outright.
TEST(TMqttManagerWill, PublishedWhenTheClientIsKilled) {
    TLogCapture log;
    const std::string database = UniqueName("Vt_Mqtt");
    const std::string childId = UniqueName("VESKPOS-DOOMED");
    const TMqttSettings settings = SettingsFor(database);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // Forked before any thread of this test exists, so the child starts from a sane state.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child must never return into the test runner, whatever happens.
        try {
            ::close(ready[0]);
            StopLog();
            class TInline : public IUiDispatcher {
            public:
                void Post(std::function<void()> job) override { job(); }
            } inlineDispatcher;
            TMqttManager doomed(settings, childId, inlineDispatcher);
            if (!doomed.Start())
                ::_exit(2);
            for (int i = 0; i < 300 && !doomed.IsConnected(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const char byte = doomed.IsConnected() ? '1' : '0';
            (void)!::write(ready[1], &byte, 1);
            ::pause();
        } catch (...) {
        }
        ::_exit(3);
    }
    ::close(ready[1]);
    TPeer tool(UniqueName("MANAGER-TOOL"));
    tool.Subscribe(std::string(TMqttManager::ManagerTopic));

    pollfd wait{ready[0], POLLIN, 0};
    char byte = 0;
    const bool childReady =
        ::poll(&wait, 1, static_cast<int>(std::chrono::milliseconds(WaitLimit).count())) == 1
        && ::read(ready[0], &byte, 1) == 1 && byte == '1';
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(childReady) << "the child till did not connect";

    const auto will = tool.WaitFor([&](const TReceived& m) {
        const auto p = TXmlPacket::Parse(m.Payload);
        return p && p->Sender == childId;
    });
    ASSERT_TRUE(will);
    const auto packet = TXmlPacket::Parse(will->Payload);
    EXPECT_EQ(will->Topic, "common/manager");
    EXPECT_EQ(packet->Command, TCommand::MQTT_DISCONNECTED);
    EXPECT_EQ(packet->Target, "");
    EXPECT_EQ(packet->Params, std::vector<std::string>{"Reason=WILL"});
}

// A clean stop says goodbye: no will.
TEST_F(TMqttManagerTest, CleanStopSendsNoWill) {
    TPeer tool(UniqueName("MANAGER-TOOL"));
    tool.Subscribe(std::string(TMqttManager::ManagerTopic));
    StartAndSubscribe();
    EXPECT_TRUE(log_.Contains("MQTT: Sending WILL to topic common/manager: "));
    manager_.Stop();
    TPeer other(UniqueName("VESKPOS-PEER"));
    // The marker goes through the same topic after the stop; the will would have come first.
    other.Publish("common/manager", "marker-" + clientId_);
    ASSERT_TRUE(
        tool.WaitFor([&](const TReceived& m) { return m.Payload == "marker-" + clientId_; }));
    for (const auto& message : tool.Messages()) {
        const auto p = TXmlPacket::Parse(message.Payload);
        EXPECT_FALSE(p && p->Sender == clientId_) << message.Payload;
    }
}

// The till starts before its broker, loses it, and comes back on its own: subscriptions
// are made again, so packets reach it after the restart.
TEST(TMqttManagerReconnect, SurvivesABrokerRestart) {
    TLogCapture log;
    TQueueDispatcher dispatcher;
    TOwnBroker broker;
    const std::string database = UniqueName("Vt_Mqtt");
    const std::string topic = TMqttManager::DatabaseTopic(database);
    TMqttManager manager(SettingsFor(database, broker.Port()), UniqueName("VESKPOS-R"), dispatcher);
    std::vector<std::string> notes;
    manager.SetPacketHandler(
        [&](const TXmlPacket& packet, std::string_view) { notes.push_back(packet.Value("Note")); });

    ASSERT_TRUE(manager.Start()) << "the broker is not up yet; the client keeps trying";
    ASSERT_TRUE(broker.Start());
    ASSERT_TRUE(dispatcher.RunUntil([&] { return manager.IsSubscribed(topic); })) << log.Text();

    broker.Stop();
    ASSERT_TRUE(dispatcher.RunUntil(
        [&] { return !manager.IsConnected() && !manager.IsSubscribed(topic); }));
    EXPECT_FALSE(manager.SendPosEvent("Ana")) << "offline packets are dropped";
    ASSERT_TRUE(broker.Start());
    ASSERT_TRUE(dispatcher.RunUntil([&] { return manager.IsSubscribed(topic); })) << log.Text();

    TPeer peer("VESKPOS-PEER", test::TestServer::MqttHost(), broker.Port());
    peer.Publish(
        topic,
        TXmlPacket(topic, "VESKPOS-PEER", "", TCommand::SHOW_MESSAGE, "Note=back").ToString());
    ASSERT_TRUE(dispatcher.RunUntil([&] { return !notes.empty(); }));
    EXPECT_EQ(notes, std::vector<std::string>{"back"});
    EXPECT_TRUE(log.Contains("MQTT: Failure: Connection lost"));
    EXPECT_TRUE(log.Contains("MQTT: Disconnected from "));
    EXPECT_TRUE(log.Contains("MQTT: Success subscribing to " + topic));
}

// A broker with accounts: the right password gets in, a wrong one is refused with the
// documented line, and neither password reaches the log.
TEST(TMqttManagerCredentials, BrokerAccountsDecide) {
    TLogCapture log;
    test::TScratchFolder accounts;
    const auto passwords = accounts.Path() / "passwd";
    const std::string create =
        "mosquitto_passwd -b -c '" + passwords.string() + "' till1 'right-pw-71' >/dev/null 2>&1";
    ASSERT_EQ(std::system(create.c_str()), 0);
    TOwnBroker broker("password_file " + passwords.string() + "\n", false);
    ASSERT_TRUE(broker.Start());

    TQueueDispatcher dispatcher;
    const std::string database = UniqueName("Vt_Auth");
    auto wrong = SettingsFor(database, broker.Port());
    wrong.Username = "till1";
    wrong.Password = "wrong-pw-13";
    TMqttManager refused(wrong, UniqueName("VESKPOS-WRONG"), dispatcher);
    ASSERT_TRUE(refused.Start());
    ASSERT_TRUE(dispatcher.RunUntil([&] { return log.Contains("MQTT: Failure: "); }));
    // Mosquitto answers a wrong password over MQTT 3.1.1 with "not authorised".
    EXPECT_TRUE(log.Contains("MQTT: Failure: Not Authorised (till1)")) << log.Text();
    EXPECT_FALSE(refused.IsConnected());
    refused.Stop();

    auto right = wrong;
    right.Password = "right-pw-71";
    TMqttManager accepted(right, UniqueName("VESKPOS-RIGHT"), dispatcher);
    ASSERT_TRUE(accepted.Start());
    ASSERT_TRUE(dispatcher.RunUntil([&] {
        return accepted.IsSubscribed(TMqttManager::DatabaseTopic(database));
    })) << log.Text();

    const std::string text = log.Text();
    EXPECT_EQ(text.find("wrong-pw-13"), std::string::npos);
    EXPECT_EQ(text.find("right-pw-71"), std::string::npos);
    EXPECT_NE(text.find("MQTT: Starting...(till1/*****@"), std::string::npos);
}

} // namespace
} // namespace vesk
