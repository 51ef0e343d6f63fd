/*
 * Checks the HTTPS template downloader against a local TLS server whose certificate comes from the
 * test authority. SetUp starts the server on a free loopback port in a background thread and waits
 * until it runs. The tests point the downloader at it through Url. TearDown stops and joins the
 * thread, then removes the per-process target file. A download succeeds only when the downloader
 * is given the authority's CA file, and a refused download must leave no target file behind.
 */
#include "printing/THttpsDownload.h"

#include "fiscal/fakes/TFursTestPki.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace vesk {
namespace {

// A template server on a loopback port with a certificate for localhost from the test
// authority.
class THttpsDownloadTest : public testing::Test {
protected:
    void SetUp() override {
        const auto& pki = test::TFursTestPki::Instance();
        ASSERT_TRUE(pki.Ok());
        server_ =
            std::make_unique<httplib::SSLServer>(pki.ServerCert().c_str(), pki.ServerKey().c_str());
        server_->Get("/rtm/Bill.rtm", [](const httplib::Request&, httplib::Response& answer) {
            answer.set_content("<report name=\"Bill\"/>", "application/xml");
        });
        // Captures this so the redirect reads port_ when a request arrives, because port_ is only
        // set after the handlers are registered. The redirect points at plain http, which the
        // downloader has to refuse.
        server_->Get("/rtm/Moved.rtm", [this](const httplib::Request&, httplib::Response& answer) {
            answer.set_redirect("http://localhost:" + std::to_string(port_) + "/rtm/Bill.rtm");
        });
        // Binding to any port avoids clashes between test runs, and the chosen port is kept for
        // Url and the redirect.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // Polling until the server runs keeps a test from connecting before listening has started.
        while (!server_->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        target_ = std::filesystem::temp_directory_path()
                  / ("vesk-download-" + std::to_string(::getpid()) + ".rtm");
        // Removing the target first means a file left by an earlier run with the same process id
        // cannot pass for a fresh download.
        std::filesystem::remove(target_);
    }

    void TearDown() override {
        // stop must come before join: listen_after_bind blocks until the server stops, so joining
        // first would hang.
        server_->stop();
        thread_.join();
        std::filesystem::remove(target_);
    }

    [[nodiscard]] std::string Url(const std::string& path) const {
        return "https://localhost:" + std::to_string(port_) + path;
    }

    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::filesystem::path target_;
};

TEST_F(THttpsDownloadTest, FetchesATemplateFromAServerItTrusts) {
    const THttpsDownload download(test::TFursTestPki::Instance().CaFile());
    ASSERT_TRUE(download.Download(Url("/rtm/Bill.rtm"), target_));
    std::ifstream file(target_);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "<report name=\"Bill\"/>");
}

TEST_F(THttpsDownloadTest, RefusesUntrustedServersMissingFilesAndRedirectsToHttp) {
    // Without the test CA file the server's chain cannot be verified, so the download fails.
    EXPECT_FALSE(THttpsDownload().Download(Url("/rtm/Bill.rtm"), target_))
        << "the test authority is not among the system's";
    const THttpsDownload download(test::TFursTestPki::Instance().CaFile());
    // No handler is registered for this path, so the server answers with an error status, which
    // counts as a failure.
    EXPECT_FALSE(download.Download(Url("/rtm/None.rtm"), target_));
    EXPECT_FALSE(download.Download(Url("/rtm/Moved.rtm"), target_));
    // None of the three failed attempts may leave a partial or empty file at the target.
    EXPECT_FALSE(std::filesystem::exists(target_));
}

} // namespace
} // namespace vesk
