#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "messaging/MqttTestSupport.h"
#include "messaging/TMqttCommandHandler.h"
#include "messaging/TMqttManager.h"
#include "platform/TSystemClock.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::TOwnBroker;
using test::TQueueDispatcher;
using test::TScratchFolder;
using test::UniqueName;

/// A throw-away CA with a server certificate for 127.0.0.1 and one client certificate.
bool MakeCertificates(const fs::path& folder) {
    const std::string f = "'" + folder.string() + "'";
    test::WriteFile(folder / "server.ext", "subjectAltName=IP:127.0.0.1\n");
    const std::string script =
        "cd " + f
        + " && "
          "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 2 "
          "-subj '/CN=Vesk Test CA' && "
          "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "
          "'/CN=127.0.0.1' && "
          "openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out "
          "server.crt "
          "-days 2 -extfile server.ext && "
          "openssl req -newkey rsa:2048 -nodes -keyout till.key -out till.csr -subj '/CN=till' && "
          "openssl x509 -req -in till.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out till.crt "
          "-days 2";
    return std::system(("(" + script + ") >/dev/null 2>&1").c_str()) == 0;
}

// Two tills on a broker that speaks only TLS and wants client certificates exchange a
// packet: the CA, certificate and key settings reach the connection.
TEST(TMqttManagerTls, TillsTalkOverTlsWithClientCertificates) {
    test::TLogCapture log;
    TScratchFolder certificates;
    ASSERT_TRUE(MakeCertificates(certificates.Path()));
    const auto in = [&](const char* name) { return (certificates.Path() / name).string(); };
    TOwnBroker broker("cafile " + in("ca.crt") + "\ncertfile " + in("server.crt") + "\nkeyfile "
                      + in("server.key") + "\nrequire_certificate true\n");
    ASSERT_TRUE(broker.Start());

    const std::string database = UniqueName("Vt_Tls");
    TMqttSettings settings;
    settings.Host = "127.0.0.1";
    settings.Port = static_cast<unsigned>(broker.Port());
    settings.Username = "vesk-test";
    settings.Subscriptions = {TMqttManager::DatabaseTopic(database)};
    settings.UseTls = true;
    settings.TlsCaFile = in("ca.crt");
    settings.TlsCertFile = in("till.crt");
    settings.TlsKeyFile = in("till.key");
    settings.ReconnectDelayMin = 1;
    settings.ReconnectDelayMax = 1;

    TQueueDispatcher dispatcher;
    TMqttManager receiver(settings, UniqueName("VESKPOS-TLS-A"), dispatcher);
    TMqttManager sender(settings, UniqueName("VESKPOS-TLS-B"), dispatcher);
    std::vector<std::string> lists;
    receiver.SetPacketHandler([&](const TXmlPacket& packet, std::string_view) {
        lists.push_back(packet.Value("CodeList"));
    });
    ASSERT_TRUE(receiver.Start());
    ASSERT_TRUE(sender.Start());
    const std::string topic = settings.Subscriptions.front();
    ASSERT_TRUE(dispatcher.RunUntil([&] {
        return receiver.IsSubscribed(topic) && sender.IsSubscribed(topic);
    })) << log.Text();

    ASSERT_TRUE(sender.SendFlushCache("vars"));
    ASSERT_TRUE(dispatcher.RunUntil([&] { return !lists.empty(); }));
    EXPECT_EQ(lists, std::vector<std::string>{"vars"});
}

/// The till's side of what a packet may ask; only file deletion matters here.
class TFileTarget : public IMqttCommandTarget {
public:
    void ShowOperatorMessage(const std::string&) override {}
    void ShowInformation(const std::string&) override {}
    bool FetchResource(const std::string&, const fs::path&) override { return false; }
    bool StoreResource(const fs::path&) override { return false; }
    bool DownloadReport(const std::string&, const fs::path&) override { return false; }
    void SetLogo(const fs::path&) override {}
    void FlushCache(const std::string& codeList) override { Flushed.push_back(codeList); }
    void UpdateFiscalSettings(const std::string&) override {}
    bool ConfirmRemoteHelp(const std::string&) override { return false; }
    void StartRemoteHelp() override {}
    TMqttStationInfo StationInfo() override { return {}; }
    void RaiseRfidCommand(const TXmlPacket&) override {}
    std::vector<std::string> Flushed;
};

// The steps of README's "MQTT broker security", followed as written: a broker with TLS,
// accounts and ACLs; the till's broker account, TLS and trusted senders set as database
// variables; then the back office deletes a report file and a stranger with a valid account
// on the same topic cannot.
TEST(TMqttBrokerSecurity, ReadmeStepsLetTheBackOfficeSteerAndNobodyElse) {
    test::TLogCapture log;
    TScratchFolder certificates;
    ASSERT_TRUE(MakeCertificates(certificates.Path()));
    const auto in = [&](const char* name) { return (certificates.Path() / name).string(); };
    const std::string database = UniqueName("vt_shop");
    const std::string topic = TMqttManager::DatabaseTopic(database);

    // Steps 1 and 2: accounts, ACLs and TLS on the broker.
    TScratchFolder brokerFiles;
    const auto passwd = brokerFiles.Path() / "passwd";
    const auto acl = brokerFiles.Path() / "acl";
    for (const auto& [user, password] : std::vector<std::pair<std::string, std::string>>{
             {"till1", "till1-pw"}, {"backoffice", "bo-pw"}, {"display1", "display-pw"}}) {
        const std::string command =
            "mosquitto_passwd -b " + std::string(user == "till1" ? "-c " : "") + "'"
            + passwd.string() + "' " + user + " " + password + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    fs::permissions(passwd, fs::perms::owner_read | fs::perms::owner_write);
    test::WriteFile(acl, "user till1\ntopic readwrite " + topic
                             + "\ntopic write common/manager\n"
                               "user backoffice\ntopic readwrite "
                             + topic
                             + "\ntopic write common/manager\nuser display1\ntopic readwrite "
                             + topic + "\n");
    TOwnBroker broker("password_file " + passwd.string() + "\nacl_file " + acl.string()
                          + "\ncafile " + in("ca.crt") + "\ncertfile " + in("server.crt")
                          + "\nkeyfile " + in("server.key") + "\n",
                      false);
    ASSERT_TRUE(broker.Start());

    // Steps 3 and 4: the till's settings, as `veskctl var set` stores them.
    test::TestDatabase db("mqtt_security");
    TDbConnection connection(db.Params());
    ASSERT_TRUE(connection.Connect()) << connection.LastError();
    TSystemClock clock;
    TTableManager tables(connection, clock);
    const std::string backOffice = UniqueName("VESK-BACKOFFICE");
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"MQTT_HOST", "127.0.0.1"},
             {"MQTT_PORT", std::to_string(broker.Port())},
             {"MQTT_USERNAME", "till1"},
             {"MQTT_PASSWORD", "till1-pw"},
             {"MQTT_USE_TLS", "1"},
             {"MQTT_TLS_CA_FILE", in("ca.crt")},
             {"MQTT_TRUSTED_SENDERS", backOffice + ", VESK-MANAGER"}})
        ASSERT_TRUE(tables.SetVariable(name, value, true)) << name;

    // The till as it starts at login: settings from the database, its topic added.
    TMqttSettings settings;
    settings.LoadDb(tables);
    settings.Subscriptions = {topic};
    settings.ReconnectDelayMin = 1;
    settings.ReconnectDelayMax = 1;
    TScratchFolder tillFolder;
    const fs::path reports = tillFolder.Path() / "Reports";
    fs::create_directories(reports);
    test::WriteFile(reports / "receipt.rtm", "receipt");
    test::WriteFile(reports / "order.rtm", "order");

    TQueueDispatcher dispatcher;
    TMqttManager till(settings, UniqueName("VESKPOS-TILL"), dispatcher);
    TFileTarget target;
    TMqttCommandHandler handler(till, target, {reports, tillFolder.Path() / "Resources"},
                                settings.TrustedSenders);
    till.SetPacketHandler([&](const TXmlPacket& packet, std::string_view payload) {
        handler.Handle(packet, payload);
    });
    ASSERT_TRUE(till.Start());
    ASSERT_TRUE(dispatcher.RunUntil([&] { return till.IsSubscribed(topic); })) << log.Text();

    const auto send = [&](const std::string& sender, const test::TPeerAccount& account,
                          const std::string& file, const std::string& marker) {
        test::TPeer peer(sender, "127.0.0.1", broker.Port(), account);
        peer.Publish(topic, TXmlPacket(topic, sender, "", TCommand::DELETE_FILE,
                                       std::vector<std::string>{"FileName=" + file})
                                .ToString());
        // An unguarded command after it shows when the first one has been handled.
        peer.Publish(topic, TXmlPacket(topic, sender, "", TCommand::FLUSH_CACHE,
                                       std::vector<std::string>{"CodeList=" + marker})
                                .ToString());
        ASSERT_TRUE(dispatcher.RunUntil([&] {
            return std::find(target.Flushed.begin(), target.Flushed.end(), marker)
                   != target.Flushed.end();
        })) << log.Text();
    };
    send("VESKPOS-STRANGER", {"display1", "display-pw", in("ca.crt")}, "order.rtm",
         "after-stranger");
    send(backOffice, {"backoffice", "bo-pw", in("ca.crt")}, "receipt.rtm", "after-backoffice");

    EXPECT_TRUE(fs::exists(reports / "order.rtm")) << "the stranger was refused";
    EXPECT_TRUE(log.Contains("(MQTT) Untrusted sender (VESKPOS-STRANGER) for DELETE_FILE"));
    EXPECT_FALSE(fs::exists(reports / "receipt.rtm")) << "the back office was obeyed";
    EXPECT_FALSE(log.Contains("till1-pw")) << "the broker password is never logged";
}

} // namespace
} // namespace vesk
