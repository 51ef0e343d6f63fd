#include "app/TfrmMain.h"

#include "app/TMainCommandTarget.h"
#include "app/TUser.h"
#include "config/PasswordScrambling.h"
#include "config/TTempFolder.h"
#include "data/DbTestHelpers.h"
#include "support/TestDatabase.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <sstream>

namespace vesk {
namespace {

// The whole start-up against a demo database, with a data folder and INI file of the test's
// own; the PIN pad and the messages are answered by the test.
class TfrmMainTest : public test::DemoDatabaseTest {
protected:
    void SetUp() override {
        temp_ = std::make_unique<test::TTempFolder>("frmmain");
        const auto root = temp_->Path();
        const auto keyFile = root / "scramble.key";
        test::TTempFolder::WriteAll(keyFile, "TestKey1234");
        std::filesystem::permissions(keyFile, std::filesystem::perms::owner_read
                                                  | std::filesystem::perms::owner_write);
        ::setenv("VESK_SCRAMBLE_KEY_FILE", keyFile.c_str(), 1);
        std::string error;
        const auto key = TScrambleKey::FromFile(keyFile, error);
        ASSERT_TRUE(key) << error;
        const auto& params = Database().Params();
        const auto scrambled = ScramblePassword(params.Password, *key);
        ASSERT_TRUE(scrambled);
        ini_ = root / "till.ini";
        test::TTempFolder::WriteAll(ini_, "[Server]\nAddress=" + params.Host
                                              + "\nPort=" + std::to_string(params.Port)
                                              + "\nUser=" + params.User + "\nPass=" + *scrambled
                                              + "\nDb=" + params.Database + "\n");
        options_.Environment.ProgramFile = root / "bin" / "veskpos";
        options_.Environment.ProgramBaseName = "VeskPOS";
        options_.Environment.Home = root / "home";
        options_.Environment.DataHome = root / "data";
        options_.Environment.ConfigHome = root / "config";
        options_.KeyStoreRoot = root / "registry";
        options_.ShowPad = [this](const QString&) -> std::optional<std::string> {
            ++padsShown_;
            if (pins_.empty())
                return std::nullopt;
            auto pin = pins_.front();
            pins_.pop_front();
            return pin;
        };
        options_.ShowMessage = [this](const QString& text, int) { messages_.push_back(text); };
        options_.ShowReady = [] { return false; };
    }
    void TearDown() override { temp_.reset(); }

    /// The log without the client id line, whose random GUID could hold any digits.
    std::string LogWithoutClientId() const {
        std::string kept;
        std::istringstream lines(Log());
        for (std::string line; std::getline(lines, line);)
            if (line.find("ClientID=") == std::string::npos)
                kept += line + "\n";
        return kept;
    }

    std::string Log() const {
        return test::TTempFolder::ReadAll(temp_->Path() / "data" / "VeskPOS" / "Logs"
                                          / "ErrorLog.Txt");
    }

    std::unique_ptr<test::TTempFolder> temp_;
    std::filesystem::path ini_;
    TfrmMain::TOptions options_;
    std::deque<std::string> pins_;
    int padsShown_ = 0;
    QStringList messages_;
};

TEST_F(TfrmMainTest, StartupWritesItsStepsInOrderAndLogsIn) {
    pins_ = {"1111"};
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    EXPECT_EQ(form.Context().CurrentUser()->Username, "blagajna");
    EXPECT_EQ(form.StatusText(), "blagajna");
    EXPECT_TRUE(form.StartupTimer()->isActive());
    EXPECT_TRUE(form.PingTimer()->isActive());
    const std::string log = Log();
    const char* steps[] = {"Starting application...",
                           "Using report folder: ",
                           "DB selection unavailable, switching to default: ",
                           "Connecting to server: ",
                           "Loading theme...",
                           "Loading UserManager...",
                           "Loading all other managers...",
                           "Checking web shop update...",
                           "Checking workstation time...",
                           "Server UTC time ",
                           "Client UTC time ",
                           "Starting login procedures...",
                           "Successful login: blagajna",
                           "Loading app DB settings...",
                           "Checking default printers...",
                           "(FormCreate) Startup finished"};
    std::size_t at = 0;
    for (const char* step : steps) {
        const auto found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
        at = found;
    }
    EXPECT_EQ(log.find(Database().Params().Password), std::string::npos);
    EXPECT_EQ(LogWithoutClientId().find("1111"), std::string::npos);
    form.FormClose();
}

TEST_F(TfrmMainTest, FourWrongPinsEndTheStartup) {
    pins_ = {"0001", "0002", "0003", "0004", "1234"};
    TfrmMain form(options_);
    EXPECT_FALSE(form.FormCreate(ini_.string()));
    EXPECT_TRUE(form.Terminated());
    EXPECT_EQ(padsShown_, 4);
    EXPECT_EQ(Log().find("Successful login"), std::string::npos);
    EXPECT_EQ(LogWithoutClientId().find("0003"), std::string::npos);
    form.FormClose();
}

TEST_F(TfrmMainTest, PingReconnectsAfterTheServerKilledTheConnection) {
    pins_ = {"1234"};
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    const auto oldId = form.Context().Connection.ConnectionId();
    test::RawConnection(Database().Params()).Kill(oldId);
    form.PingTimerFired();
    EXPECT_TRUE(form.Context().Connection.Ping());
    EXPECT_NE(form.Context().Connection.ConnectionId(), oldId);
    EXPECT_NE(Log().find("Server ping failed! Reconnecting..."), std::string::npos) << Log();
    form.FormClose();
}

// What other workstations ask of the till reaches the shared tables and the operator.
TEST_F(TfrmMainTest, CommandTargetStoresAndFetchesFilesAndTellsWhoIsHere) {
    pins_ = {"1234"};
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    int remoteHelpStarted = 0;
    TMainCommandTarget target(form.Context(), &form, [&] { ++remoteHelpStarted; });
    const auto info = target.StationInfo();
    EXPECT_EQ(info.Environment, Database().Params().Database);
    EXPECT_EQ(info.Username, "admin");
    EXPECT_EQ(info.AppName, "VeskPOS");
    EXPECT_EQ(info.AppVer.empty(), false);

    const auto folder = temp_->Path() / "files";
    std::filesystem::create_directories(folder);
    test::TTempFolder::WriteAll(folder / "Racun.rtm", "template v1");
    ASSERT_TRUE(target.StoreResource(folder / "Racun.rtm"));
    std::filesystem::remove(folder / "Racun.rtm");
    ASSERT_TRUE(target.FetchResource("Racun.rtm", folder));
    EXPECT_EQ(test::TTempFolder::ReadAll(folder / "Racun.rtm"), "template v1");
    EXPECT_FALSE(target.FetchResource("Missing.rtm", folder));

    target.StartRemoteHelp();
    EXPECT_EQ(remoteHelpStarted, 1);
    form.FormClose();
}

// Without an argument the till reads the data folder's INI file and runs only once.
TEST_F(TfrmMainTest, SecondInstanceWithoutArgumentQuits) {
    const auto dataFolder = temp_->Path() / "data" / "VeskPOS";
    std::filesystem::create_directories(dataFolder);
    std::filesystem::copy_file(ini_, dataFolder / "VeskPOS.ini");
    pins_ = {"1234"};
    TfrmMain first(options_);
    ASSERT_TRUE(first.FormCreate("")) << Log();
    TfrmMain second(options_);
    EXPECT_FALSE(second.FormCreate(""));
    EXPECT_NE(Log().find("VeskPOS is already running - quitting..."), std::string::npos);
    second.FormClose();
    first.FormClose();
}

// A settings file is copied into the default INI file and the program starts again.
TEST_F(TfrmMainTest, SettingsFileIsImportedAndTheProgramRestarts) {
    const auto vesk = temp_->Path() / "shop.vesk";
    std::filesystem::copy_file(ini_, vesk);
    bool restarted = false;
    options_.Restart = [&] { restarted = true; };
    TfrmMain form(options_);
    EXPECT_FALSE(form.FormCreate(vesk.string()));
    EXPECT_TRUE(restarted);
    EXPECT_EQ(padsShown_, 0);
    const auto imported =
        test::TTempFolder::ReadAll(temp_->Path() / "data" / "VeskPOS" / "VeskPOS.ini");
    EXPECT_NE(imported.find("Db=" + Database().Params().Database), std::string::npos) << imported;
}

TEST_F(TfrmMainTest, UnreachableServerQuitsAfterTheConnectLine) {
    test::TTempFolder::WriteAll(ini_, "[Server]\nAddress=127.0.0.1\nPort=1\nUser=x\nDb=none\n");
    TfrmMain form(options_);
    EXPECT_FALSE(form.FormCreate(ini_.string()));
    EXPECT_EQ(padsShown_, 0);
    const auto log = Log();
    EXPECT_NE(log.find("Error connecting to database: "), std::string::npos) << log;
    EXPECT_NE(log.find("Connection failed, quitting."), std::string::npos);
}

} // namespace
} // namespace vesk
