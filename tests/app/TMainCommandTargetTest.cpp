#include "app/TMainCommandTarget.h"

#include "app/TAppContext.h"
#include "app/TQtUiDispatcher.h"
#include "config/TBuildConfig.h"
#include "messaging/MqttTestSupport.h"
#include "messaging/TMqttCommandHandler.h"
#include "messaging/TMqttManager.h"
#include "pos/TfrmMessage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#ifdef __SANITIZE_ADDRESS__
// From the sanitizer runtime (GCC ships no header declaring it).
extern "C" void __sanitizer_purge_allocator();
#endif

namespace vesk {
namespace {

using test::UniqueName;

/// Resident memory of this process in kB, from /proc.
long ResidentKb() {
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed blocks back to catch late uses; they are handed back first
    // so that only what the process still holds counts.
    __sanitizer_purge_allocator();
#endif
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

/// Runs the Qt event loop until `done` holds or the usual limit passes.
bool ProcessUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + test::WaitLimit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

std::vector<TfrmMessage*> OperatorWindows(bool visibleOnly) {
    std::vector<TfrmMessage*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* message = qobject_cast<TfrmMessage*>(widget);
            message && (!visibleOnly || message->isVisible()))
            windows.push_back(message);
    return windows;
}

// Any client of the broker may publish on the till's topic. Twenty 5 MB operator messages
// from a stranger, then three ordinary ones: the large ones are dropped before they are
// copied or parsed, the till shows one operator window at a time, and neither memory nor
// the log grows with the flood.
TEST(TMainCommandTargetTest, AFloodOfLargeMessagesOnTheBrokerStaysBounded) {
    test::TLogCapture log; // every level, payload tracing included
    test::TScratchFolder folder;
    TAppContext context;
    QWidget owner;
    TMainCommandTarget target(context, &owner, {});
    TQtUiDispatcher dispatcher;

    const std::string database = UniqueName("Vt_Flood");
    TMqttSettings settings;
    settings.Host = test::TestServer::MqttHost();
    settings.Port = static_cast<unsigned>(test::TestServer::MqttPort());
    settings.Username = "vesk-test";
    settings.Subscriptions = {TMqttManager::DatabaseTopic(database)};
    const std::string topic = settings.Subscriptions.front();
    TMqttManager manager(settings, UniqueName("VESKPOS-FLOODED"), dispatcher);
    TMqttCommandHandler handler(manager, target,
                                {folder.Path() / "Reports", folder.Path() / "Resources"}, {});
    int handled = 0;
    manager.SetPacketHandler([&](const TXmlPacket& packet, std::string_view payload) {
        ++handled;
        handler.Handle(packet, payload);
    });
    ASSERT_TRUE(manager.Start());
    ASSERT_TRUE(ProcessUntil([&] { return manager.IsSubscribed(topic); })) << log.Text();

    // The stranger is another process, so this one's memory is the till's alone.
    const auto packetFile = folder.Path() / "huge.xml";
    test::WriteFile(packetFile, TXmlPacket(topic, "INTRUDER", "", TCommand::SHOW_MESSAGE,
                                           std::vector<std::string>{
                                               "Text=" + std::string(5 * 1024 * 1024, 'A')})
                                    .ToString());
    const std::string publish = "mosquitto_pub -h " + settings.Host + " -p "
                                + std::to_string(settings.Port) + " -q 1 -i "
                                + UniqueName("INTRUDER") + " -t '" + topic + "' ";
    const long before = ResidentKb();
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(std::system((publish + "-f '" + packetFile.string() + "'").c_str()), 0);
    for (int i = 1; i <= 3; ++i) {
        const std::string small = TXmlPacket(topic, "INTRUDER", "", TCommand::SHOW_MESSAGE,
                                             std::vector<std::string>{"Note=" + std::to_string(i)})
                                      .ToString();
        ASSERT_EQ(std::system((publish + "-m '" + small + "'").c_str()), 0);
    }
    ASSERT_TRUE(ProcessUntil([&] { return handled == 3; })) << "handled " << handled;
    // Lets closed windows go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    const auto visible = OperatorWindows(true);
    ASSERT_EQ(visible.size(), 1u) << "one operator window at a time";
    EXPECT_EQ(visible.front()->Text().toStdString(), "Sporočilo operaterja: Note=3")
        << "the newest message replaces the older ones";
    EXPECT_LE(OperatorWindows(false).size(), 2u) << "closed windows are freed";

    // Loose bounds: the flood was 100 MB; a copy of it anywhere would show.
    const long grownKb = ResidentKb() - before;
    EXPECT_LT(grownKb, 40 * 1024) << "resident memory grew by " << grownKb << " kB";
    const std::string text = log.Text();
    EXPECT_LT(text.size(), 64u * 1024u) << "the log holds no payloads";
    EXPECT_NE(text.find("MQTT: Packet SHOW_MESSAGE from INTRUDER on " + topic), std::string::npos)
        << text.substr(0, 2000);
    EXPECT_EQ(text.find("AAAAAAAAAAAAAAAA"), std::string::npos);
}

// A reset downloads the template again over HTTPS only: not from a plain HTTP address, and
// not from an address made of an empty host setting. The loopback web server would answer
// either; it must never be asked.
TEST(TMainCommandTargetTest, ReportsAreNeverDownloadedOverPlainHttp) {
    httplib::Server web;
    int requests = 0;
    web.Get(R"(/.*)", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        response.set_content("template", "application/octet-stream");
    });
    const int port = web.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { web.listen_after_bind(); });
    while (!web.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    test::TScratchFolder folder;
    TAppContext context;
    context.Settings = std::make_unique<TAppSettings>(TBuildConfig{});
    QWidget owner;
    TMainCommandTarget target(context, &owner, {});
    const std::string plain = "127.0.0.1:" + std::to_string(port);
    // No host at all; a host without a scheme (asked over HTTPS, which this server does not
    // speak); a plain HTTP address.
    for (const std::string& webHost : {std::string(), plain, "http://" + plain}) {
        context.Settings->Services.WebHost = webHost;
        context.Settings->Services.SetServer("web");
        EXPECT_FALSE(target.DownloadReport("receipt.rtm", folder.Path()))
            << context.Settings->Services.UrlReports;
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "receipt.rtm"));
    }
    web.stop();
    serving.join();
    EXPECT_EQ(requests, 0);
}

} // namespace
} // namespace vesk
