#include "messaging/MqttTestSupport.h"
#include "messaging/TMqttManager.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace vesk
