/*
 * Tests checksum-verified downloads and the update and remote-support launchers against an httplib
 * server on loopback. SetUp starts the server on a free port in its own thread and waits until it
 * runs. It then hashes local copies of the two served bodies to get the checksums that must match.
 * Update builds a TWebUpdate whose error and start callbacks only record into errors_ and
 * started_, so the tests see what would be launched without running anything.
 */
#include "app/TWebUpdate.h"

#include "app/TVerifiedDownload.h"
#include "config/TTempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace vesk {
namespace {

// SHA-256 of "installer bytes".
constexpr const char* kPackageSha256 =
    "7c2a2e7b3b0ea2f4c4aa3b3ae9e0e81c6d0f1d8a0b5d2f3e4a5b6c7d8e9f0a1b";

// A loopback web host that serves the update folder and the remote-support program.
class TWebUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp_ = std::make_unique<test::TTempFolder>("webupdate");
        server_.Get("/downloads/veskpos.deb", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("installer bytes", "application/octet-stream");
        });
        server_.Get("/support/helper", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("#!/bin/sh\nexit 0\n", "application/octet-stream");
        });
        // bind_to_any_port picks a free port. listen_after_bind blocks, so it runs in its own
        // thread.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waiting until the server runs keeps the first request from racing its start.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::filesystem::create_directories(temp_->Path() / "Temp");
        test::TTempFolder::WriteAll(temp_->Path() / "expected", "installer bytes");
        // The hashes come from the same bytes the routes serve, so a correct download must match
        // them.
        packageSha_ = TVerifiedDownload::Sha256OfFile(temp_->Path() / "expected");
        test::TTempFolder::WriteAll(temp_->Path() / "expected2", "#!/bin/sh\nexit 0\n");
        helperSha_ = TVerifiedDownload::Sha256OfFile(temp_->Path() / "expected2");
    }
    void TearDown() override {
        // stop makes listen_after_bind return, which the join needs; the folder goes only after
        // the server is down.
        server_.stop();
        thread_.join();
        temp_.reset();
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

    TWebUpdate Update(TShellSettings settings) {
        return TWebUpdate(
            std::move(settings),
            TWebUpdate::TSources{Host() + "/downloads/", Host() + "/support/helper", "help", "web"},
            temp_->Path() / "Temp",
            [this](const QString& title, const QString&, const QString&) { errors_ << title; },
            [this](const QString& command, const QStringList& arguments) {
                // The command and its arguments are recorded joined by spaces, and true is
                // returned as if the program had started.
                started_ << command + QStringLiteral(" ") + arguments.join(QStringLiteral(" "));
                return true;
            });
    }

    std::unique_ptr<test::TTempFolder> temp_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::string packageSha_;
    std::string helperSha_;
    QStringList errors_;
    QStringList started_;
};

TEST_F(TWebUpdateTest, DownloadKeepsOnlyACompleteFileWithTheRightChecksum) {
    const auto target = temp_->Path() / "Temp" / "veskpos.deb";
    std::string error;
    // kPackageSha256 must be reported as a mismatch, and neither the target nor its part file may
    // remain.
    EXPECT_FALSE(TVerifiedDownload::Download("http://" + Host() + "/downloads/veskpos.deb", target,
                                             kPackageSha256, error));
    EXPECT_NE(error.find("checksum mismatch"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(TVerifiedDownload::PartName(target)));

    // A path the server does not serve also leaves no file behind, even with an empty checksum.
    EXPECT_FALSE(TVerifiedDownload::Download("http://" + Host() + "/downloads/missing.deb", target,
                                             "", error));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(TVerifiedDownload::PartName(target)));

    // Upper-case hex is the same checksum.
    std::string upper = packageSha_;
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Upper-casing every character of the real hash must still verify, and the part file is gone
    // once the target is complete.
    ASSERT_TRUE(TVerifiedDownload::Download("http://" + Host() + "/downloads/veskpos.deb", target,
                                            upper, error))
        << error;
    EXPECT_EQ(test::TTempFolder::ReadAll(target), "installer bytes");
    EXPECT_FALSE(std::filesystem::exists(TVerifiedDownload::PartName(target)));
}

TEST_F(TWebUpdateTest, UpdateInstallsOnlyAVerifiedPackage) {
    TShellSettings settings;
    settings.InstallCommand = "pkexec apt-get install -y";
    // No checksum configured: nothing is downloaded or started.
    EXPECT_FALSE(Update(settings).Run());
    EXPECT_TRUE(started_.isEmpty());
    EXPECT_EQ(errors_.size(), 1);

    settings.UpdateSha256 = kPackageSha256; // not this package's
    EXPECT_FALSE(Update(settings).Run());
    EXPECT_TRUE(started_.isEmpty());

    settings.UpdateSha256 = packageSha_;
    // With the matching checksum, the install command is started with the package path appended
    // after one space.
    ASSERT_TRUE(Update(settings).Run());
    const auto package = temp_->Path() / "Temp" / "veskpos.deb";
    ASSERT_EQ(started_.size(), 1);
    EXPECT_EQ(started_.front(), QStringLiteral("pkexec apt-get install -y ")
                                    + QString::fromStdString(package.string()));
}

TEST_F(TWebUpdateTest, RemoteSupportRunsOnlyWhenItsChecksumMatches) {
    TShellSettings settings;
    // Without RemoteSupportSha256 the helper is refused.
    EXPECT_FALSE(Update(settings).RunRemoteSupport());
    settings.RemoteSupportSha256 = helperSha_;
    ASSERT_TRUE(Update(settings).RunRemoteSupport());
    ASSERT_EQ(started_.size(), 1);
    // A copy left in Temp and changed since is not started again.
    const auto helper = temp_->Path() / "Temp" / "helper";
    // Temp/helper is where the previous run put its download; its bytes now differ from
    // helperSha_.
    test::TTempFolder::WriteAll(helper, "#!/bin/sh\nrm -rf /\n");
    EXPECT_FALSE(Update(settings).RunRemoteSupport());
    EXPECT_EQ(started_.size(), 1);
}

// A remote-support program installed on the workstation is started only while it is the
// one configured; nothing is downloaded for it, and the operator is told why it was refused.
TEST_F(TWebUpdateTest, ConfiguredRemoteSupportProgramIsChecked) {
    const auto program = temp_->Path() / "pomoc v oblaku";
    test::TTempFolder::WriteAll(program, "#!/bin/sh\nexit 0\n");
    TShellSettings settings;
    settings.RemoteSupportProgram = program.string();
    EXPECT_EQ(Update(settings).RemoteSupport(), TRemoteHelpResult::NotConfigured)
        << "no checksum, no start";
    settings.RemoteSupportSha256 = helperSha_; // the same bytes
    ASSERT_EQ(Update(settings).RemoteSupport(), TRemoteHelpResult::Started);
    ASSERT_EQ(started_.size(), 1);
    // The program is started without arguments, hence the trailing space; its path, spaces
    // included, is passed as the command whole.
    EXPECT_EQ(started_.front(), QString::fromStdString(program.string()) + QStringLiteral(" "));
    EXPECT_FALSE(std::filesystem::exists(temp_->Path() / "Temp" / "helper")) << "not downloaded";

    test::TTempFolder::WriteAll(program, "#!/bin/sh\nrm -rf ~\n");
    // Changed bytes give ChecksumMismatch, and a missing program gives NotAvailable; neither adds
    // a start.
    EXPECT_EQ(Update(settings).RemoteSupport(), TRemoteHelpResult::ChecksumMismatch);
    settings.RemoteSupportProgram = (temp_->Path() / "missing").string();
    EXPECT_EQ(Update(settings).RemoteSupport(), TRemoteHelpResult::NotAvailable);
    EXPECT_EQ(started_.size(), 1);
}

} // namespace
} // namespace vesk
