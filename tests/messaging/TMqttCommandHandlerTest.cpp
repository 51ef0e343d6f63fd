/*
 * Drives TMqttCommandHandler with packets built in memory. A recording target stands in for the
 * main form, so each test can read back what the handler asked it to do, together with the
 * captured log and the files left in scratch Reports and Resources folders. A fixed clock makes
 * backup file names predictable. The tests cover report refresh and backup, refusal of file names
 * that escape their folder, which senders may trigger guarded commands, operator consent for
 * remote help, limits on operator messages, and how download addresses are built.
 */
#include "messaging/TMqttCommandHandler.h"

#include "messaging/MqttTestSupport.h"
#include "messaging/TMqttManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TLogCapture;
using test::TScratchFolder;
using test::WriteFile;

/// The main form's side, recording what it was asked to do.
class TRecordingTarget : public IMqttCommandTarget {
public:
    void ShowOperatorMessage(const std::string& text) override { Messages.push_back(text); }
    void ShowInformation(const std::string& text) override { Information.push_back(text); }
    // The fetch reports success only when StoredResource is non-empty, and only then writes the
    // file. Clearing StoredResource therefore simulates a fetch that fails and leaves nothing in
    // the folder.
    bool FetchResource(const std::string& fileName, const fs::path& folder) override {
        Fetched.push_back(fileName);
        if (!StoredResource.empty())
            WriteFile(folder / fileName, StoredResource);
        return !StoredResource.empty();
    }
    bool StoreResource(const fs::path& file) override {
        // Store and download always succeed here; TOfflineTarget below overrides the download to
        // fail.
        Stored.push_back(file);
        return true;
    }
    bool DownloadReport(const std::string& fileName, const fs::path& folder) override {
        Downloaded.push_back(folder / fileName);
        return true;
    }
    void SetLogo(const fs::path& file) override { Logos.push_back(file); }
    void FlushCache(const std::string& codeList) override { Flushed.push_back(codeList); }
    void UpdateFiscalSettings(const std::string& text) override { FiscalTexts.push_back(text); }
    bool ConfirmRemoteHelp(const std::string& requester) override {
        HelpAskedBy.push_back(requester);
        // Returns OperatorAgrees, which defaults to false, so remote help is declined unless a
        // test opts in.
        return OperatorAgrees;
    }
    void StartRemoteHelp() override { ++HelpStarted; }
    TMqttStationInfo StationInfo() override { return {"vesk_demo", "admin", "VeskPOS", "1.0.0.7"}; }
    void RaiseRfidCommand(const TXmlPacket& packet) override { Rfid.push_back(packet.Sender); }

    std::vector<std::string> Messages, Information, Fetched, Flushed, FiscalTexts, HelpAskedBy,
        Rfid;
    std::vector<fs::path> Stored, Downloaded, Logos;
    std::string StoredResource;
    bool OperatorAgrees = false;
    int HelpStarted = 0;
};

// The only sender in the handler's trusted list. Guarded commands from any other sender, the empty
// one included, must be dropped.
constexpr const char* Trusted = "VESK-BACKOFFICE";

class TMqttCommandHandlerTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the log capture is running before the manager and
    // handler exist, and dispatcher_ and target_ exist before the objects that are given them.
    TMqttCommandHandlerTest()
        : manager_({}, "VESKPOS-SELF", dispatcher_)
        , handler_(manager_, target_, {Reports(), Resources()}, {Trusted}, [] {
            std::tm time{};
            // tm_year counts from 1900 and tm_mon from zero. These fields therefore reproduce the
            // stamp that BackupOf appends.
            time.tm_year = 2026 - 1900;
            time.tm_mon = 11;
            time.tm_mday = 14;
            time.tm_hour = 9;
            time.tm_min = 5;
            time.tm_sec = 7;
            // A value of -1 lets mktime decide daylight saving, so the wall-clock fields give the
            // same local stamp in any season.
            time.tm_isdst = -1;
            return std::chrono::system_clock::from_time_t(std::mktime(&time));
        }) {
        fs::create_directories(Reports());
        fs::create_directories(Resources());
    }

    fs::path Reports() const { return folder_.Path() / "Reports"; }
    fs::path Resources() const { return folder_.Path() / "Resources"; }
    // The expected backup path is the stem, a dash, the clock's stamp, then the extension, under
    // Resources/Backup. For example, receipt and .rtm give Backup/receipt-<stamp>.rtm.
    fs::path BackupOf(const std::string& stem, const std::string& extension) const {
        return Resources() / "Backup" / (stem + "-2026-12-14 090507" + extension);
    }

    // The default sender is not trusted. Unguarded commands are tested with it, and guarded ones
    // must pass Trusted explicitly.
    void Handle(TCommand command, std::vector<std::string> params,
                const std::string& sender = "VESKPOS-OTHER") {
        // The handler receives both the parsed packet and its serialized text.
        const TXmlPacket packet("vesk/demo", sender, "", command, std::move(params));
        handler_.Handle(packet, packet.ToString());
    }

    TLogCapture log_;
    TScratchFolder folder_;
    test::TQueueDispatcher dispatcher_;
    TMqttManager manager_;
    TRecordingTarget target_;
    TMqttCommandHandler handler_;
};

TEST_F(TMqttCommandHandlerTest, RefreshReportBacksUpThenDeletes) {
    WriteFile(Reports() / "receipt.rtm", "template v1");
    WriteFile(Reports() / "order.rtm", "order");
    Handle(TCommand::REFRESH_REPORT, {"FileName=receipt.rtm"}, Trusted);
    EXPECT_FALSE(fs::exists(Reports() / "receipt.rtm"));
    EXPECT_EQ(ReadFile(BackupOf("receipt", ".rtm")), "template v1");
    EXPECT_TRUE(fs::exists(Reports() / "order.rtm")) << "only the named file";
    EXPECT_TRUE(log_.Contains("(tmrPingTimer) Refreshing report file: receipt.rtm"));
    EXPECT_TRUE(log_.Contains("Backing up file: " + (Reports() / "receipt.rtm").string()));

    WriteFile(Reports() / "invoice.rtm", "invoice v3");
    // With no FileName parameter, every report in the folder is backed up and then deleted.
    Handle(TCommand::REFRESH_REPORT, {}, Trusted);
    EXPECT_TRUE(fs::is_empty(Reports())) << "without a parameter every report goes";
    EXPECT_TRUE(log_.Contains("(tmrPingTimer) Refreshing all report files"));
    EXPECT_EQ(ReadFile(BackupOf("order", ".rtm")), "order") << "each one backed up first";
    EXPECT_EQ(ReadFile(BackupOf("invoice", ".rtm")), "invoice v3");
}

TEST_F(TMqttCommandHandlerTest, AFailedBackupKeepsTheReport) {
    WriteFile(Reports() / "receipt.rtm", "only copy");
    // A plain file at the Backup path makes the backup folder impossible to create. A report whose
    // backup fails must not be deleted.
    WriteFile(Resources() / "Backup", "a file where the backup folder should be");
    Handle(TCommand::REFRESH_REPORT, {"FileName=receipt.rtm"}, Trusted);
    EXPECT_EQ(ReadFile(Reports() / "receipt.rtm"), "only copy");
    Handle(TCommand::REFRESH_REPORT, {}, Trusted);
    EXPECT_EQ(ReadFile(Reports() / "receipt.rtm"), "only copy") << "nor when all are refreshed";
    EXPECT_TRUE(log_.Contains("Backup failed!"));
}

TEST_F(TMqttCommandHandlerTest, BackupOfAMissingFileIsSkipped) {
    // A missing file returns false and must not create the backup folder as a side effect.
    EXPECT_FALSE(handler_.BackupReportFile(Reports() / "none.rtm"));
    EXPECT_TRUE(log_.Contains("Backup skipped - no file to backup"));
    EXPECT_FALSE(fs::exists(Resources() / "Backup"));
}

// Every file command with names that try to leave the folder: nothing outside is read,
// written or deleted, and the target never sees the file.
TEST_F(TMqttCommandHandlerTest, HostileFileNamesTouchNothing) {
    const fs::path outside = folder_.Path() / "secret.txt";
    WriteFile(outside, "keep me");
    fs::create_directories(Reports() / "sub");
    WriteFile(Reports() / "sub" / "inner.rtm", "inner");
    // These links have plain names but point outside their folder. They must be refused with the
    // "outside its folder" line, which is distinct from a refused name.
    fs::create_symlink(outside, Reports() / "link.rtm");
    fs::create_symlink(outside, Resources() / "logo-link.png");
    // The names cover parent steps with either separator, subfolders, an absolute path, an empty
    // name, an embedded NUL and a bare "..".
    const std::vector<std::string> names = {
        "../secret.txt", "..", "sub/inner.rtm",        "sub\\inner.rtm", outside.string(),
        "link.rtm",      "",   std::string("a\0b", 3), "..\\secret.txt", "x/../../secret.txt"};
    // A fetch would succeed, so an empty Fetched list proves that the refusal happens before the
    // target is asked.
    target_.StoredResource = "fetched";
    for (const auto& name : names) {
        const std::string param = "FileName=" + name;
        for (const TCommand command : {TCommand::REFRESH_REPORT, TCommand::DELETE_FILE,
                                       TCommand::UPLOAD_FILE, TCommand::RESET_REPORT})
            Handle(command, {param}, Trusted);
        // Logo refresh acts for the default sender, as FileCommandsActOnPlainNames shows. link.rtm
        // is swapped for the Resources link so that the symlink case reaches the logo folder.
        Handle(TCommand::REFRESH_LOGO,
               {"FileName=" + (name == "link.rtm" ? "logo-link.png" : name)});
    }
    EXPECT_EQ(ReadFile(outside), "keep me");
    EXPECT_EQ(ReadFile(Reports() / "sub" / "inner.rtm"), "inner");
    EXPECT_TRUE(fs::is_symlink(Reports() / "link.rtm"));
    EXPECT_TRUE(target_.Stored.empty());
    EXPECT_TRUE(target_.Downloaded.empty());
    EXPECT_TRUE(target_.Fetched.empty()) << "refused before asking for the file";
    EXPECT_TRUE(target_.Logos.empty());
    // The refusal comes before any backup step, so the backup folder never appears.
    EXPECT_FALSE(fs::exists(Resources() / "Backup"));
    EXPECT_TRUE(log_.Contains("(MQTT) Refused file name: ../secret.txt"));
    EXPECT_TRUE(log_.Contains("(MQTT) Refused file outside its folder: link.rtm"));
}

TEST_F(TMqttCommandHandlerTest, FileCommandsActOnPlainNames) {
    WriteFile(Reports() / "invoice.rtm", "invoice");
    // The upload hands the full path inside Reports to StoreResource.
    Handle(TCommand::UPLOAD_FILE, {"FileName=invoice.rtm"}, Trusted);
    ASSERT_EQ(target_.Stored.size(), 1u);
    EXPECT_EQ(target_.Stored[0], Reports() / "invoice.rtm");

    // A reset backs up the current template first, then asks for a download into Reports.
    Handle(TCommand::RESET_REPORT, {"FileName=invoice.rtm"}, Trusted);
    EXPECT_EQ(ReadFile(BackupOf("invoice", ".rtm")), "invoice");
    ASSERT_EQ(target_.Downloaded.size(), 1u);
    EXPECT_EQ(target_.Downloaded[0], Reports() / "invoice.rtm");

    WriteFile(Reports() / "old.rtm", "old");
    Handle(TCommand::DELETE_FILE, {"FileName=old.rtm"}, Trusted);
    EXPECT_FALSE(fs::exists(Reports() / "old.rtm"));
    EXPECT_TRUE(fs::exists(BackupOf("old", ".rtm")));

    // Delete and upload of a file that does not exist do nothing, so Stored stays at one.
    Handle(TCommand::DELETE_FILE, {"FileName=missing.rtm"}, Trusted);
    Handle(TCommand::UPLOAD_FILE, {"FileName=missing.rtm"}, Trusted);
    EXPECT_EQ(target_.Stored.size(), 1u) << "a missing file does nothing";

    target_.StoredResource = "png";
    Handle(TCommand::REFRESH_LOGO, {"FileName=logo.png"});
    EXPECT_EQ(target_.Fetched, std::vector<std::string>{"logo.png"});
    ASSERT_EQ(target_.Logos.size(), 1u);
    EXPECT_EQ(target_.Logos[0], Resources() / "logo.png");
    // The double space is part of the logged text and is matched exactly.
    EXPECT_TRUE(log_.Contains("(tmrPingTimer)  Setting new logo: logo.png"));

    target_.StoredResource.clear();
    // With StoredResource cleared the fetch fails and no file exists, so SetLogo is not called.
    Handle(TCommand::REFRESH_LOGO, {"FileName=absent.png"});
    EXPECT_EQ(target_.Logos.size(), 1u) << "no logo when the stored file is not there";
}

// Guarded commands from a sender outside the trusted list are dropped with a log line;
// the same packets from the trusted sender act.
TEST_F(TMqttCommandHandlerTest, UntrustedSendersCannotSteerTheTill) {
    WriteFile(Reports() / "receipt.rtm", "r");
    const std::string untrusted = "VESKPOS-INTRUDER";
    Handle(TCommand::FURS_UPDATE_SETTINGS, {"Active=0\nOznakaProstora=X"}, untrusted);
    Handle(TCommand::INVENTORY_MODE, {}, untrusted);
    Handle(TCommand::VELMORA_HELP, {"Force=1"}, untrusted);
    Handle(TCommand::DELETE_FILE, {"FileName=receipt.rtm"}, untrusted);
    Handle(TCommand::UPLOAD_FILE, {"FileName=receipt.rtm"}, untrusted);
    Handle(TCommand::REFRESH_REPORT, {"FileName=receipt.rtm"}, untrusted);
    Handle(TCommand::REFRESH_REPORT, {}, untrusted);
    Handle(TCommand::RESET_REPORT, {"FileName=receipt.rtm"}, untrusted);
    Handle(TCommand::MQTT_SEND_INFO, {}, untrusted);
    Handle(TCommand::MQTT_SET_MASTER, {}, untrusted);
    Handle(TCommand::FURS_UPDATE_SETTINGS, {"Active=0"}, "");
    EXPECT_TRUE(target_.FiscalTexts.empty());
    EXPECT_TRUE(target_.Information.empty());
    EXPECT_TRUE(target_.HelpAskedBy.empty());
    EXPECT_TRUE(target_.Stored.empty());
    EXPECT_TRUE(target_.Downloaded.empty());
    EXPECT_TRUE(fs::exists(Reports() / "receipt.rtm"));
    EXPECT_FALSE(fs::exists(Resources() / "Backup")) << "not even backed up";
    EXPECT_EQ(manager_.MasterClientId, "") << "a stranger does not become master";
    EXPECT_TRUE(log_.Contains(
        "(MQTT) Untrusted sender (VESKPOS-INTRUDER) for REFRESH_REPORT, skipping..."));
    EXPECT_TRUE(log_.Contains(
        "(MQTT) Untrusted sender (VESKPOS-INTRUDER) for FURS_UPDATE_SETTINGS, skipping..."));

    // The fiscal text is passed through unchanged, including its embedded line break.
    Handle(TCommand::FURS_UPDATE_SETTINGS, {"Active=1\nOznakaProstora=PP1"}, Trusted);
    EXPECT_EQ(target_.FiscalTexts, std::vector<std::string>{"Active=1\nOznakaProstora=PP1"});
    Handle(TCommand::INVENTORY_MODE, {}, Trusted);
    EXPECT_EQ(
        target_.Information,
        std::vector<std::string>{"Inventura se je pričela. Prosim, odjavi se iz računalnika."});
}

TEST_F(TMqttCommandHandlerTest, RemoteHelpAlwaysAsksTheOperator) {
    // Force=1 does not bypass the question. The operator is still asked, and the default refusal
    // keeps HelpStarted at zero.
    Handle(TCommand::VELMORA_HELP, {"Force=1"}, Trusted);
    EXPECT_EQ(target_.HelpAskedBy, std::vector<std::string>{Trusted}) << "Force does not skip";
    EXPECT_EQ(target_.HelpStarted, 0) << "declined";
    target_.OperatorAgrees = true;
    Handle(TCommand::VELMORA_HELP, {}, Trusted);
    EXPECT_EQ(target_.HelpStarted, 1);
}

TEST_F(TMqttCommandHandlerTest, MessagesCachesMastersAndDisplays) {
    // Operator messages are not guarded. The items follow a fixed prefix and are joined with line
    // breaks.
    Handle(TCommand::SHOW_MESSAGE, {"LINE1=Blagajna se zapira", "LINE2=ob 22h"});
    EXPECT_EQ(
        target_.Messages,
        std::vector<std::string>{"Sporočilo operaterja: LINE1=Blagajna se zapira\nLINE2=ob 22h"});

    Handle(TCommand::FLUSH_CACHE, {"CodeList=vars"});
    // An empty CodeList value is ignored, so only "vars" is flushed.
    Handle(TCommand::FLUSH_CACHE, {"CodeList="});
    EXPECT_EQ(target_.Flushed, std::vector<std::string>{"vars"});
    EXPECT_TRUE(log_.Contains("(tmrPingTimer) Purge cache for table: vars"));

    Handle(TCommand::MQTT_SET_MASTER, {}, Trusted);
    EXPECT_EQ(manager_.MasterClientId, Trusted);

    // A display answer is forwarded to RaiseRfidCommand, and the target records the packet's
    // sender.
    Handle(TCommand::ENUM_DISPLAYS_ANS, {"DisplayId=Display"}, "DISPLAY-1");
    EXPECT_EQ(target_.Rfid, std::vector<std::string>{"DISPLAY-1"});

    // An unknown command is only logged as processed and causes no call on the target.
    Handle(TCommand::Unknown, {"Now=1"});
    EXPECT_TRUE(log_.Contains("Processing message ")) << "logged as processed, no effect";
}

// A reset whose download fails puts the old template back instead of leaving none.
TEST_F(TMqttCommandHandlerTest, AFailedResetDownloadRestoresTheTemplate) {
    // Same recording target, except that every download fails.
    class TOfflineTarget : public TRecordingTarget {
    public:
        bool DownloadReport(const std::string& fileName, const fs::path& folder) override {
            Downloaded.push_back(folder / fileName);
            return false;
        }
    } offline;
    // A separate handler built without a clock argument, so this test checks no backup name.
    TMqttCommandHandler handler(manager_, offline, {Reports(), Resources()}, {Trusted});
    WriteFile(Reports() / "receipt.rtm", "the only template");
    const TXmlPacket packet("vesk/demo", Trusted, "", TCommand::RESET_REPORT,
                            std::vector<std::string>{"FileName=receipt.rtm"});
    handler.Handle(packet, packet.ToString());
    ASSERT_EQ(offline.Downloaded.size(), 1u);
    // After the failed download, the template backed up before the reset is put back in Reports.
    EXPECT_EQ(ReadFile(Reports() / "receipt.rtm"), "the only template");
    EXPECT_TRUE(log_.Contains("(tmrPingTimer) Download failed: receipt.rtm"));
}

TEST(TMqttCommandHandlerUrls, ReportsAreDownloadedOverHttpsFromAConfiguredHostOnly) {
    const struct {
        const char* Address;
        const char* Name;
        std::optional<std::string> Url;
    } cases[] = {
        {"www.example.si/products/vesk/downloads/reports/", "receipt.rtm",
         "https://www.example.si/products/vesk/downloads/reports/receipt.rtm"},
        {"https://www.example.si/reports", "Račun 2.rtm",
         "https://www.example.si/reports/Ra%C4%8Dun%202.rtm"},
        // The maker's host setting empty: the path alone must not become an address.
        {"/products/vesk/downloads/reports/", "receipt.rtm", std::nullopt},
        {"", "receipt.rtm", std::nullopt},
        {"http://www.example.si/reports/", "receipt.rtm", std::nullopt},
        {"ftp://www.example.si/reports/", "receipt.rtm", std::nullopt},
        {"user@evil.example/reports/", "receipt.rtm", std::nullopt},
        {"www.example.si/reports/", "", std::nullopt},
    };
    // An address without a scheme gets https. Non-ASCII letters and spaces in the name are
    // percent-encoded. A path with no host, an empty address, an http or ftp scheme, a user part
    // before the host, or an empty name all give no URL.
    for (const auto& c : cases)
        EXPECT_EQ(TMqttCommandHandler::ReportDownloadUrl(c.Address, c.Name), c.Url)
            << c.Address << " + " << c.Name;
}

// A peer cannot cover the till with text: lines and characters are bounded, and the
// parameters never reach the log.
TEST_F(TMqttCommandHandlerTest, OperatorMessagesAreBoundedAndNotLogged) {
    std::vector<std::string> manyLines;
    // Fifty items, each carrying "4711", which later shows whether any parameter reached the log.
    for (int i = 0; i < 50; ++i)
        manyLines.push_back("LINE" + std::to_string(i) + "=card 4711-" + std::to_string(i));
    Handle(TCommand::SHOW_MESSAGE, manyLines);
    // One oversized item and one long item ending in multi-byte letters, so truncation is checked
    // on single-line text as well.
    Handle(TCommand::SHOW_MESSAGE, {"Text=" + std::string(20000, 'x')});
    Handle(TCommand::SHOW_MESSAGE, {"Text=" + std::string(600, 'x') + "čćž"});
    ASSERT_EQ(target_.Messages.size(), 3u);
    const std::string prefix = "Sporočilo operaterja: ";
    for (const auto& message : target_.Messages) {
        // The bound allows two bytes per counted character, for multi-byte letters, plus the
        // three-character "..." ending.
        EXPECT_LE(message.size(),
                  prefix.size() + 2 * TMqttCommandHandler::kMaxOperatorMessageChars + 3);
        // At most kMaxOperatorMessageLines lines means at most one line break fewer than that.
        EXPECT_LE(std::count(message.begin(), message.end(), '\n'),
                  static_cast<long>(TMqttCommandHandler::kMaxOperatorMessageLines) - 1);
        EXPECT_TRUE(message.ends_with("...")) << message.substr(0, 80);
    }
    // The first ten items survive and the eleventh onwards is cut.
    EXPECT_TRUE(target_.Messages[0].find("LINE9=card 4711-9") != std::string::npos);
    EXPECT_TRUE(target_.Messages[0].find("LINE10=") == std::string::npos);
    // "4711" appears only in parameters, so its absence shows that they are never logged, while
    // the command and sender still are.
    EXPECT_FALSE(log_.Contains("4711")) << "parameters are never logged";
    EXPECT_TRUE(log_.Contains("Processing message SHOW_MESSAGE from VESKPOS-OTHER ("));
}

} // namespace
} // namespace vesk
