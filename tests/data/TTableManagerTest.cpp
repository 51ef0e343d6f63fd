/*
 * Tests TTableManager against a test database under a pinned clock. It covers variables in vars
 * with an optional cache of whole lists, tax rates chosen by date, event log rows, stored files
 * kept in step with a local folder, cached lookup lists, id and counter helpers, and the web-shop
 * queue. Each fixture connects a TDbConnection in SetUp and builds the manager on it. A
 * RawConnection with the same parameters reads rows directly or acts as another workstation whose
 * changes the manager's cache does not see. Several tests also build a manager on a
 * never-connected TDbConnection to show that reads fall back to empty values or defaults and
 * writes do nothing. Messages to other tills are captured through SetCommandSender, and LogCapture
 * collects log lines.
 */
#include "data/TTableManager.h"

#include "config/IVariableStore.h"
#include "data/DbTestHelpers.h"
#include "data/FixedClock.h"
#include "data/TDbConnection.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace vesk {
namespace {

// --- fixtures ---------------------------------------------------------------------------------

/// A manager on a fresh schema without demo rows; tests add what they look at.
class TTableManagerTest : public test::DatabaseTest {
protected:
    void SetUp() override {
        connection_.SetParams(Database().Params());
        ASSERT_TRUE(connection_.Connect()) << connection_.LastError();
        // The manager is built only after Connect, because construction reads its switches from
        // vars, as CreationReadsSwitchesAndOfflineReadsAreEmpty shows.
        manager_ = std::make_unique<TTableManager>(connection_, clock_);
    }
    test::RawConnection Raw() { return test::RawConnection(Database().Params()); }

    // Pinned local time; values the manager stamps itself, such as a queue entry's ENTRY_TIME and
    // a saved tax row's VALID_FROM, come from this clock.
    test::FixedClock clock_{test::LocalTime(2026, 12, 14, 10, 30, 0)};
    TDbConnection connection_;
    std::unique_ptr<TTableManager> manager_;
};

// --- variables --------------------------------------------------------------------------------

// Another workstation changes a row: a direct read sees it at once, a cached read keeps the
// list it has until the list is flushed.
TEST_F(TTableManagerTest, VariablesDirectCachedAndFlushed) {
    manager_->SetCacheEnabled(true);
    // false is the refresh flag: a plain write leaves any cached list in place.
    ASSERT_TRUE(manager_->SetVariable("T_COLOR", "rdeča", false));
    // The first cached read loads the whole vars list, so exactly one list is now cached.
    EXPECT_EQ(manager_->GetVariable("T_COLOR", true), "rdeča");
    EXPECT_EQ(manager_->CachedListCount(), 1u);

    auto raw = Raw();
    raw.Exec("Update vars Set `VALUE` = 'modra' Where `VAR` = 'T_COLOR'");
    EXPECT_EQ(manager_->GetVariable("T_COLOR", false), "modra");
    EXPECT_EQ(manager_->GetVariable("T_COLOR", true), "rdeča") << "cached list is kept";

    // Dropping the vars list by name makes the next cached read load the table again.
    manager_->FlushCodeList("vars");
    EXPECT_EQ(manager_->GetVariable("T_COLOR", true), "modra");

    // A write with the refresh flag drops the list, so the next cached read loads anew.
    raw.Exec("Update vars Set `VALUE` = 'zelena' Where `VAR` = 'T_COLOR'");
    // A write of any variable with the refresh flag drops the whole vars list, not only that
    // variable's row, so the change from the other workstation becomes visible.
    ASSERT_TRUE(manager_->SetVariable("T_OTHER", "x", true));
    EXPECT_EQ(manager_->CachedListCount(), 0u);
    EXPECT_EQ(manager_->GetVariable("T_COLOR", true), "zelena");
}

// A write without the refresh flag changes the cached row; a brand-new variable is stored but
// stays invisible to cached reads until the list goes; names match in any letter case.
TEST_F(TTableManagerTest, CachedListFollowsWritesOfKnownVariablesOnly) {
    manager_->SetCacheEnabled(true);
    ASSERT_TRUE(manager_->SetVariable("T_KNOWN", "1", false));
    // A read in lower case finds the row stored as T_KNOWN in the cached list.
    ASSERT_EQ(manager_->GetVariable("t_known", true), "1");

    // A plain write of a variable already in the list updates its cached row in place, so the next
    // cached read sees 2 without a reload.
    ASSERT_TRUE(manager_->SetVariable("T_KNOWN", "2", false));
    EXPECT_EQ(manager_->GetVariable("T_Known", true), "2");

    ASSERT_TRUE(manager_->SetVariable("T_NEW", "novo", false));
    EXPECT_EQ(manager_->GetVariable("T_NEW", false), "novo");
    // T_NEW is in the table but not in the cached list, and a cached read of a name absent from
    // the list gives empty text rather than a reload.
    EXPECT_EQ(manager_->GetVariable("T_NEW", true), "");
    // The empty filter and true remove every cached list of vars, so the next cached read loads
    // the table again.
    manager_->RemoveSifrant("vars", "", true, "");
    EXPECT_EQ(manager_->GetVariable("T_NEW", true), "novo");
}

// With the cache off every cached read goes to the table and nothing is kept.
TEST_F(TTableManagerTest, CachedReadWithCacheOffLoadsEveryTime) {
    manager_->SetCacheEnabled(false);
    ASSERT_TRUE(manager_->SetVariable("T_OFF", "a", false));
    EXPECT_EQ(manager_->GetVariable("T_OFF", true), "a");
    Raw().Exec("Update vars Set `VALUE` = 'b' Where `VAR` = 'T_OFF'");
    EXPECT_EQ(manager_->GetVariable("T_OFF", true), "b");
    // With the cache off, even cached reads leave nothing behind; a missing variable reads as
    // empty text in both modes.
    EXPECT_EQ(manager_->CachedListCount(), 0u);
    EXPECT_EQ(manager_->GetVariable("T_MISSING", false), "");
    EXPECT_EQ(manager_->GetVariable("T_MISSING", true), "");
}

// Every overload stores the text form the back office reads; č/š/ž survive the cp1250 session.
TEST_F(TTableManagerTest, VariableOverloadsStoreTheirTextForms) {
    ASSERT_TRUE(manager_->SetVariable("T_BOOL_ON", true, false));
    ASSERT_TRUE(manager_->SetVariable("T_BOOL_OFF", false, false));
    ASSERT_TRUE(manager_->SetVariable("T_INT", -42, false));
    ASSERT_TRUE(manager_->SetVariable("T_INT64", std::int64_t{9000000000}, false));
    // Floats are written with a decimal comma and without float noise: 0.1f becomes "0,1".
    ASSERT_TRUE(manager_->SetVariable("T_FLOAT", 12.5f, false));
    ASSERT_TRUE(manager_->SetVariable("T_FLOAT_SMALL", 0.1f, false));
    // Dates become day.month.year followed by a time whose hour is not zero-padded, as the
    // expected text shows.
    ASSERT_TRUE(manager_->SetVariable("T_DATE", TDateTime::FromDate(2024, 3, 1, 7, 5, 9), false));
    ASSERT_TRUE(manager_->SetVariable("T_TEXT", "Čevlji šivilje Žiga", false));

    auto raw = Raw();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"T_BOOL_ON", "1"},
        {"T_BOOL_OFF", "0"},
        {"T_INT", "-42"},
        {"T_INT64", "9000000000"},
        {"T_FLOAT", "12,5"},
        {"T_FLOAT_SMALL", "0,1"},
        {"T_DATE", "01.03.2024 7:05:09"},
        {"T_TEXT", "Čevlji šivilje Žiga"},
    };
    for (const auto& [name, text] : expected) {
        // Each value is checked both in the raw column and through the manager's read, so an error
        // in either direction of the conversion shows up.
        EXPECT_EQ(raw.One("Select `VALUE` From vars Where `VAR` = '" + name + "'"), text) << name;
        EXPECT_EQ(manager_->GetVariable(name, false), text) << name;
    }
}

// A write keeps the description and type the back office keeps on the row.
TEST_F(TTableManagerTest, VariableWriteKeepsTheBackOfficeColumns) {
    auto raw = Raw();
    raw.Exec("Insert Into vars (`VAR`, DESCRIPTION, `TYPE`, `VALUE`) "
             "Values ('T_DESCRIBED', 'Opis', 'INT', '1')");
    // The row was inserted beforehand with a description and a type; the write must change only
    // VALUE and keep the other two columns.
    ASSERT_TRUE(manager_->SetVariable("T_DESCRIBED", 2, false));
    EXPECT_EQ(raw.One("Select Concat(DESCRIPTION, '|', `TYPE`, '|', `VALUE`) From vars "
                      "Where `VAR` = 'T_DESCRIBED'"),
              "Opis|INT|2");
}

// A secret's value never reaches the log: not in the cache update line, not in an error.
TEST_F(TTableManagerTest, SecretVariableValuesAreNeverLogged) {
    manager_->SetCacheEnabled(true);
    // The name counts as secret under IsSecretVariable, and this first write puts it into the
    // cached list, so the next write logs a cache update line.
    ASSERT_TRUE(manager_->SetVariable("SMOOBU_API_KEY", "old-value", false));
    ASSERT_EQ(manager_->GetVariable("SMOOBU_API_KEY", true), "old-value");
    {
        // The capture holds only the lines logged inside this block.
        test::LogCapture log;
        ASSERT_TRUE(manager_->SetVariable("SMOOBU_API_KEY", "s3cr3t-v4lue", false));
        ASSERT_TRUE(manager_->SetVariable("MAIL_PASSWORD", "s3cr3t-v4lue", false));
        // Too long for the key column: the write fails and is logged.
        EXPECT_FALSE(manager_->SetVariable(std::string(80, 'P') + "_PASS", "s3cr3t-v4lue", false));
        ASSERT_TRUE(manager_->SetVariable("T_PLAIN", "visible-value", false));
        const auto text = log.Text();
        // The secret appears nowhere in the captured text: not in the cache line, not in the error
        // of the 80-character name, and not elsewhere.
        EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << text;
        EXPECT_NE(text.find("Cache VARS update: SMOOBU_API_KEY --> *****"), std::string::npos)
            << text;
        // The error for the overlong name still identifies the variable by its leading P
        // characters while hiding the value.
        EXPECT_NE(text.find("VAR=PPPP"), std::string::npos) << text;
        // A variable that is not secret is logged with its value in full.
        EXPECT_NE(text.find("Cache VARS update: T_PLAIN --> visible-value"), std::string::npos);
    }
    // Masking applies only to the log; the cache holds the real value.
    EXPECT_EQ(manager_->GetVariable("SMOOBU_API_KEY", true), "s3cr3t-v4lue");
    // These cases show that matching ignores letter case and catches names ending in PASSWORD,
    // KEY, TOKEN or SECRET; BUSINESS_YEAR ends in none of them.
    EXPECT_TRUE(IsSecretVariable("smtp_password"));
    EXPECT_TRUE(IsSecretVariable("FURS_CERT_KEY"));
    EXPECT_TRUE(IsSecretVariable("ApiToken"));
    EXPECT_TRUE(IsSecretVariable("CLIENT_SECRET"));
    EXPECT_FALSE(IsSecretVariable("BUSINESS_YEAR"));
}

// Secrets are not in any statement's text, so the server's general log (and slow log) never
// holds them, while ordinary values still are. The test server is shared: its general log
// goes to a file of this test for the moment and is put back as it was.
TEST_F(TTableManagerTest, SecretVariablesStayOutOfTheServersStatementLog) {
    auto admin = Raw();
    // The process id in the name keeps concurrent test processes on one machine from sharing the
    // log file.
    const auto logFile = std::filesystem::temp_directory_path()
                         / ("vesk-general-log-" + std::to_string(::getpid()) + ".log");
    // The global settings are saved so they can be put back, because the server is shared with
    // other tests.
    const auto originalFile = admin.One("Select @@global.general_log_file");
    const auto originalOn = admin.One("Select @@global.general_log");
    ASSERT_TRUE(originalFile && originalOn);
    admin.Exec("Insert Into vars (`VAR`, DESCRIPTION, `TYPE`, `VALUE`) "
               "Values ('MQTT_PASSWORD', 'Geslo posrednika', 'STR', 'old')");
    admin.Exec("Set Global general_log_file = '" + logFile.string() + "'");
    admin.Exec("Set Global general_log = 1");
    // The three writes are folded into one bool, and it is asserted only after the log settings
    // are restored, so a failed write cannot leave the shared server logging into this file.
    const bool stored = manager_->SetVariable("MQTT_PASSWORD", "mqtt-s3cret\tčšž\n2", false)
                        && manager_->SetVariable("SMOOBU_API_KEY", "api-s3cret", false)
                        && manager_->SetVariable("T_PLAIN_LOGGED", "plain-visible", false);
    // Logging is switched back first and only then is the file moved back, so nothing further
    // lands in the test's file.
    admin.Exec("Set Global general_log = " + *originalOn);
    admin.Exec("Set Global general_log_file = '" + *originalFile + "'");
    std::stringstream log;
    log << std::ifstream(logFile).rdbuf();
    std::filesystem::remove(logFile);

    ASSERT_TRUE(stored);
    // The positive check comes first: without it, an empty or unwritten log would pass the check
    // for secrets without proving anything.
    EXPECT_NE(log.str().find("plain-visible"), std::string::npos)
        << "our statements were in the log at all";
    EXPECT_EQ(log.str().find("s3cret"), std::string::npos) << log.str();
    // The value with a tab, a newline and two-byte letters arrives byte for byte, and the
    // description and type inserted earlier stay as they were.
    EXPECT_EQ(admin.One("Select Concat(DESCRIPTION, '|', `TYPE`, '|', `VALUE`) From vars "
                        "Where `VAR` = 'MQTT_PASSWORD'"),
              "Geslo posrednika|STR|mqtt-s3cret\tčšž\n2")
        << "the back office's columns are kept";
    EXPECT_EQ(manager_->GetVariable("SMOOBU_API_KEY", false), "api-s3cret");
    // 70000 bytes do not fit the column, and the write fails instead of storing a shortened value.
    EXPECT_FALSE(manager_->SetVariable("API_KEY", std::string(70000, 'k'), false))
        << "too long for the column: refused, never cut short";
}

// The switches read at creation, and reads without a connection.
TEST_F(TTableManagerTest, CreationReadsSwitchesAndOfflineReadsAreEmpty) {
    // ENABLE_CODELIST_CACHE and ENABLE_PAGER are read when a manager is constructed, so new
    // managers are built to see them.
    ASSERT_TRUE(manager_->SetVariable("ENABLE_CODELIST_CACHE", "1", false));
    ASSERT_TRUE(manager_->SetVariable("ENABLE_PAGER", "0", false));
    TTableManager configured(connection_, clock_);
    EXPECT_TRUE(configured.CacheEnabled());
    EXPECT_FALSE(configured.UsePager());

    // Only the exact texts count: "true" does not switch the cache on, and an empty value does not
    // switch the pager off.
    ASSERT_TRUE(manager_->SetVariable("ENABLE_CODELIST_CACHE", "true", false));
    ASSERT_TRUE(manager_->SetVariable("ENABLE_PAGER", "", false));
    TTableManager other(connection_, clock_);
    EXPECT_FALSE(other.CacheEnabled()) << "only \"1\" switches the cache on";
    EXPECT_TRUE(other.UsePager()) << "only \"0\" switches the pager off";

    // A connection that was never opened: reads give empty text, the cache stays off and the pager
    // stays on.
    TDbConnection closed;
    TTableManager offline(closed, clock_);
    EXPECT_EQ(offline.GetVariable("ENABLE_PAGER", false), "");
    EXPECT_EQ(offline.GetVariable("ENABLE_PAGER", true), "");
    EXPECT_FALSE(offline.CacheEnabled());
    EXPECT_TRUE(offline.UsePager());
}

// --- tax rates --------------------------------------------------------------------------------

class TTableManagerTaxTest : public test::DatabaseTest {
protected:
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        test::RawConnection raw(Database().Params());
        // Two groups, each with an older and a newer rate, plus a low-rate row whose VALID_FROM
        // lies after the pinned clock's time.
        raw.Exec("Insert Into taxes (TAX_GROUP, TAX, VALID_FROM, DESCRIPTION) Values "
                 "('TAX_HI', 20.0, '1999-07-01', 'a'), ('TAX_HI', 22.0, '2013-07-01', 'b'), "
                 "('TAX_LO', 8.5, '1999-07-01', 'c'), ('TAX_LO', 9.5, '2013-07-01', 'd'), "
                 "('TAX_LO', 5.0, '2030-01-01', 'e')");
    }
    void SetUp() override {
        connection_.SetParams(Database().Params());
        ASSERT_TRUE(connection_.Connect()) << connection_.LastError();
    }
    test::FixedClock clock_{test::LocalTime(2026, 12, 14, 10, 30, 0)};
    TDbConnection connection_;
};

// The rate valid on a date: the newest row not after it, the oldest before every row, the
// legal defaults without a connection.
TEST_F(TTableManagerTaxTest, RateByDate) {
    TTableManager manager(connection_, clock_);
    TDbConnection closed;
    TTableManager offline(closed, clock_);
    struct Case {
        const char* Name;
        TTableManager* Manager;
        TDateTime Date;
        double Hi;
        double Lo;
    };
    // A row applies from the start of its VALID_FROM day, so a time late on the change day takes
    // the new rate and one second before that day takes the old one. A date before every row takes
    // the oldest row. Without a connection, 22 and 9.5 apply whatever the date.
    const std::vector<Case> cases = {
        {"before every date", &manager, TDateTime::FromDate(1990, 1, 1), 20.0, 8.5},
        {"on the first date", &manager, TDateTime::FromDate(1999, 7, 1), 20.0, 8.5},
        {"between", &manager, TDateTime::FromDate(2005, 5, 5, 12), 20.0, 8.5},
        {"day before the change", &manager, TDateTime::FromDate(2013, 6, 30, 23, 59, 59), 20.0,
         8.5},
        {"on the change, late in the day", &manager, TDateTime::FromDate(2013, 7, 1, 18), 22.0,
         9.5},
        {"after the change", &manager, TDateTime::FromDate(2026, 12, 14), 22.0, 9.5},
        {"after a future low rate", &manager, TDateTime::FromDate(2031, 1, 1), 22.0, 5.0},
        {"offline", &offline, TDateTime::FromDate(2026, 12, 14), 22.0, 9.5},
        {"offline, old date", &offline, TDateTime::FromDate(1990, 1, 1), 22.0, 9.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.Manager->GetTaxHi(c.Date), c.Hi) << c.Name;
        EXPECT_DOUBLE_EQ(c.Manager->GetTaxLo(c.Date), c.Lo) << c.Name;
    }
    // A group with no rows gives 0 rather than a default.
    EXPECT_DOUBLE_EQ(manager.GetTax("TAX_NONE", TDateTime::FromDate(2026, 1, 1)), 0.0);
    // Without a date the rates are taken at the pinned clock's time, when the future low row is
    // not yet valid, so 9.5 and not 5.0.
    EXPECT_DOUBLE_EQ(manager.TaxHi(), 22.0);
    EXPECT_DOUBLE_EQ(manager.TaxLo(), 9.5);
    EXPECT_DOUBLE_EQ(offline.TaxHi(), 22.0);
    EXPECT_DOUBLE_EQ(offline.TaxLo(), 9.5);

    // One entry per group, with the rate valid at the clock's time.
    const auto valid = manager.TaxGroups();
    ASSERT_EQ(valid.size(), 2u);
    EXPECT_EQ(valid[0].TaxGroup, "TAX_HI");
    EXPECT_DOUBLE_EQ(valid[0].Tax, 22.0);
    EXPECT_EQ(valid[1].TaxGroup, "TAX_LO");
    EXPECT_DOUBLE_EQ(valid[1].Tax, 9.5);
}

// The table is read once: a change made later is not seen in this run, but SaveTax replaces
// the group in the table for the next one.
TEST_F(TTableManagerTaxTest, RatesAreReadOnceAndSavedAsOneRow) {
    TTableManager manager(connection_, clock_);
    test::LogCapture log;
    EXPECT_DOUBLE_EQ(manager.GetTaxHi(TDateTime::FromDate(2026, 1, 1)), 22.0);
    // The first lookup reads the whole table once and logs a single catch-up line.
    EXPECT_EQ(log.Count("TAXES: Cache catch-up"), 1);
    test::RawConnection raw(Database().Params());
    raw.Exec("Update taxes Set TAX = 23 Where TAX_GROUP = 'TAX_HI' And VALID_FROM = '2013-07-01'");
    // The raw change is not seen, because this manager does not read the table a second time.
    EXPECT_DOUBLE_EQ(manager.GetTaxHi(TDateTime::FromDate(2026, 1, 1)), 22.0);

    // A second save of the same group replaces its row instead of adding one; VALID_FROM is the
    // pinned clock's day and TAX keeps four decimals in the text.
    ASSERT_TRUE(manager.SaveTax("TAX_SPECIAL", "Posebna", 5.5));
    ASSERT_TRUE(manager.SaveTax("TAX_SPECIAL", "Posebna nova", 6.5));
    EXPECT_EQ(raw.One("Select Concat(Count(*), '|', Max(TAX), '|', Max(DESCRIPTION), '|', "
                      "Max(VALID_FROM)) From taxes Where TAX_GROUP = 'TAX_SPECIAL'"),
              "1|6.5000|Posebna nova|2026-12-14");
    TTableManager next(connection_, clock_);
    // A new manager reads the table afresh and sees the raw change to 23.
    EXPECT_DOUBLE_EQ(next.GetTaxHi(TDateTime::FromDate(2026, 1, 1)), 23.0);
}

// --- event log --------------------------------------------------------------------------------

// What a log row holds: the defaults for missing user, application and text, and the cut.
TEST_F(TTableManagerTest, LogRowsAndTheirTruncation) {
    auto raw = Raw();
    // Other tests also write log rows; clearing them lets the newest row and the count belong to
    // this test alone.
    raw.Exec("Delete From log");
    std::string longText;
    for (int i = 0; i < 100; ++i)
        longText += "čšž";
    ASSERT_EQ(longText.size(), 600u); // 300 characters, two bytes each

    struct Case {
        const char* Name;
        std::string User;
        int EventId;
        std::string Text;
        std::string App;
        int EventType;
        std::string Expected; // USER|APP_NAME|EVENT_ID|EVENT_TYPE|CHAR_LENGTH(NOTES)|NOTES
    };
    // A missing user becomes "-", a missing application the default name, and empty text a fixed
    // placeholder. The cut counts characters, not bytes: 300 two-byte letters keep 253 letters,
    // which is 506 bytes.
    const std::vector<Case> cases = {
        {"all given", "admin", 6, "Linux 6.1, 1.0", "Tool", 1, "admin|Tool|6|1|14|Linux 6.1, 1.0"},
        {"no user, no app", "", 2, "Uporabnik se je odjavil", "", 1,
         "-|VeskPOS|2|1|23|Uporabnik se je odjavil"},
        {"empty text", "admin", 255, "", "", 255, "admin|VeskPOS|255|255|17|(brez informacij)"},
        {"300 characters", "admin", 9, longText, "", 0,
         "admin|VeskPOS|9|0|253|" + longText.substr(0, 2 * 253)},
    };
    int id = 0;
    for (const auto& c : cases) {
        manager_->Log(c.User, c.EventId, c.Text, c.App, c.EventType);
        ++id;
        EXPECT_EQ(raw.One("Select Concat(`USER`, '|', APP_NAME, '|', EVENT_ID, '|', EVENT_TYPE, "
                          "'|', CHAR_LENGTH(NOTES), '|', NOTES) From log Order By ID Desc Limit 1"),
                  c.Expected)
            << c.Name;
    }
    EXPECT_EQ(raw.One("Select Count(*) From log"), std::to_string(id));
    // The server's time, not the pinned workstation clock.
    EXPECT_EQ(raw.One("Select Count(*) From log Where ENTRY_DATE >= Now() - Interval 1 Hour"),
              std::to_string(id));

    TDbConnection closed;
    TTableManager offline(closed, clock_);
    // The offline manager writes nothing, so the count stays as it was.
    offline.Log("admin", 1, "nothing");
    EXPECT_EQ(raw.One("Select Count(*) From log"), std::to_string(id));
}

// --- stored files -----------------------------------------------------------------------------

class TTableManagerFileTest : public TTableManagerTest {
protected:
    void SetUp() override {
        TTableManagerTest::SetUp();
        // The process id and the test name keep this folder apart from those of other tests and
        // processes.
        folder_ = std::filesystem::temp_directory_path()
                  / ("vesk-files-" + std::to_string(::getpid()) + "-"
                     + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run with the same process id and test name may have left.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "Reports");
        reports_ = folder_ / "Reports";
        // Records each message for other tills as "command name=value" so the tests can compare
        // whole lists.
        manager_->SetCommandSender(
            [this](const std::string& command, const std::string& name, const std::string& value) {
                sent_.push_back(command + " " + name + "=" + value);
            });
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    static void Write(const std::filesystem::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    /// Sets the file's modification time to the given local time.
    static void Touch(const std::filesystem::path& path, int year, int month, int day) {
        // Noon keeps the moment well inside the chosen day, and tm_isdst = -1 lets mktime decide
        // whether daylight saving applies.
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = 12;
        local.tm_isdst = -1;
        const std::time_t when = std::mktime(&local);
        utimbuf times{when, when};
        ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(reports_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder_;
    std::filesystem::path reports_;
    std::vector<std::string> sent_;
};

// Upload, then download on a workstation without the file; the other tills are told.
TEST_F(TTableManagerFileTest, UploadAndDownloadRoundTrip) {
    constexpr char kBinary[] = "RTM\0\x01\xff binary "; // with a NUL: sized, not read to it
    // sizeof minus 1 drops only the array's terminating NUL and keeps the embedded one, and
    // two-byte letters are appended after it.
    const std::string content = std::string(kBinary, sizeof kBinary - 1) + "čšž";
    Write(reports_ / "Racun.rtm", content);
    // true tells the other tills, and the row is stored under the bare file name, without the
    // folder.
    ASSERT_TRUE(manager_->SetResource(reports_ / "Racun.rtm", true));
    EXPECT_EQ(sent_, std::vector<std::string>{"REFRESH_REPORT FileName=Racun.rtm"});
    EXPECT_EQ(Raw().One("Select Length(CONTENT) From files Where FILE_NAME = 'Racun.rtm'"),
              std::to_string(content.size()));

    std::filesystem::remove(reports_ / "Racun.rtm");
    // The local file is missing, so GetResource writes the stored content back byte for byte, NUL
    // included.
    ASSERT_TRUE(manager_->GetResource(reports_ / "Racun.rtm"));
    EXPECT_EQ(Read(reports_ / "Racun.rtm"), content);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Racun.rtm"}) << "no temporary left";

    // A name with no stored row gives false and creates no local file; an empty path and a local
    // file that does not exist are refused too, and no till is told.
    EXPECT_FALSE(manager_->GetResource(reports_ / "Missing.rtm"));
    EXPECT_FALSE(std::filesystem::exists(reports_ / "Missing.rtm"));
    EXPECT_FALSE(manager_->GetResource(""));
    EXPECT_FALSE(manager_->SetResource(reports_ / "NotOnDisk.rtm", true));
    EXPECT_EQ(sent_.size(), 1u);
}

// A local file newer than the stored row stays as it is; an older one is replaced.
TEST_F(TTableManagerFileTest, FreshnessByFileTime) {
    auto raw = Raw();
    raw.Exec("Replace Into files (FILE_NAME, LAST_CHANGED, CONTENT) "
             "Values ('Logo.png', '2020-06-01 12:00:00', 'stored')");
    Write(reports_ / "Logo.png", "local");
    // The local file is dated after the stored LAST_CHANGED, so GetResource returns false and
    // leaves the local content alone.
    Touch(reports_ / "Logo.png", 2021, 1, 1);
    EXPECT_FALSE(manager_->GetResource(reports_ / "Logo.png"));
    EXPECT_EQ(Read(reports_ / "Logo.png"), "local");

    // Dated before the stored row, the local file is replaced and GetResource returns true.
    Touch(reports_ / "Logo.png", 2019, 1, 1);
    EXPECT_TRUE(manager_->GetResource(reports_ / "Logo.png"));
    EXPECT_EQ(Read(reports_ / "Logo.png"), "stored");

    // Without force an existing row is kept; with it the row is replaced.
    Write(reports_ / "Logo.png", "uploaded");
    // Without force, the row already stored stays, and with force the upload replaces it; neither
    // call tells other tills.
    ASSERT_TRUE(manager_->UpdateResource(reports_ / "Logo.png", false));
    EXPECT_EQ(raw.One("Select CONTENT From files Where FILE_NAME = 'Logo.png'"), "stored");
    ASSERT_TRUE(manager_->UpdateResource(reports_ / "Logo.png", true));
    EXPECT_EQ(raw.One("Select CONTENT From files Where FILE_NAME = 'Logo.png'"), "uploaded");
    EXPECT_TRUE(sent_.empty());

    // Deleting with true removes the row and sends exactly one refresh for the bare file name.
    ASSERT_TRUE(manager_->DeleteResource(reports_ / "Logo.png", true));
    EXPECT_EQ(raw.One("Select Count(*) From files Where FILE_NAME = 'Logo.png'"), "0");
    EXPECT_EQ(sent_, std::vector<std::string>{"REFRESH_REPORT FileName=Logo.png"});
}

// The download replaces the directory entry instead of writing into the old file: a second
// name for the old file (a hard link) still shows the complete old content afterwards, which
// it would not if the file had been rewritten in place.
TEST_F(TTableManagerFileTest, DownloadIsWrittenAsideAndRenamedIntoPlace) {
    Raw().Exec("Replace Into files (FILE_NAME, LAST_CHANGED, CONTENT) "
               "Values ('Sablona.rtm', '2024-01-01 00:00:00', 'new template')");
    Write(reports_ / "Sablona.rtm", "old template");
    Touch(reports_ / "Sablona.rtm", 2000, 1, 1);
    // The hard link is a second name for the old file, outside the Reports folder.
    std::filesystem::create_hard_link(reports_ / "Sablona.rtm", folder_ / "old-link");

    ASSERT_TRUE(manager_->GetResource(reports_ / "Sablona.rtm"));
    EXPECT_EQ(Read(reports_ / "Sablona.rtm"), "new template");
    // The link still reads the old text, so the download was written to another file and renamed
    // over the name, not written into the old file.
    EXPECT_EQ(Read(folder_ / "old-link"), "old template");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Sablona.rtm"});
}

// Names that would leave the folder are refused before anything touches the disk or the table.
TEST_F(TTableManagerFileTest, HostileFileNamesAreRefused) {
    auto raw = Raw();
    // The rows exist, so a refusal cannot come from a missing row.
    raw.Exec("Replace Into files (FILE_NAME, LAST_CHANGED, CONTENT) "
             "Values ('victim.txt', '2024-01-01', 'payload'), ('..', '2024-01-01', 'payload')");
    // Each path climbs out with .., also through backslash separators, or names .. itself.
    const std::vector<std::filesystem::path> hostile = {
        reports_ / ".." / "victim.txt",       reports_ / ".." / ".." / "victim.txt",
        reports_ / "sub\\..\\..\\victim.txt", reports_ / "..",
        reports_ / "a..\\victim.txt",
    };
    for (const auto& path : hostile) {
        EXPECT_FALSE(manager_->GetResource(path)) << path;
        EXPECT_FALSE(manager_->DeleteResource(path, true)) << path;
    }
    // Nothing was written outside the folder or inside it, no stored row was deleted, and no till
    // was told.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "victim.txt"));
    EXPECT_TRUE(FolderEntries().empty());
    EXPECT_EQ(raw.One("Select Count(*) From files Where FILE_NAME In ('victim.txt', '..')"), "2");
    EXPECT_TRUE(sent_.empty());
}

// --- lookup lists and their cache ---------------------------------------------------------------

class TTableManagerListTest : public test::DemoDatabaseTest {
protected:
    void SetUp() override {
        connection_.SetParams(Database().Params());
        ASSERT_TRUE(connection_.Connect()) << connection_.LastError();
        manager_ = std::make_unique<TTableManager>(connection_, clock_);
        // The demo switches the cache on; each test says what it wants.
        manager_->SetCacheEnabled(false);
        manager_->SetCommandSender(
            [this](const std::string& command, const std::string& name, const std::string& value) {
                sent_.push_back(command + " " + name + "=" + value);
            });
    }
    // Gives an empty list when the column does not exist instead of failing.
    static std::vector<std::string> Column(const TDataset& dataset, const std::string& name) {
        std::vector<std::string> values;
        const auto column = dataset.FindColumn(name);
        for (std::size_t row = 0; column && row < dataset.RowCount(); ++row)
            values.push_back(dataset.At(row, *column).AsText());
        return values;
    }

    test::FixedClock clock_{test::LocalTime(2026, 12, 14, 10, 30, 0)};
    TDbConnection connection_;
    std::unique_ptr<TTableManager> manager_;
    std::vector<std::string> sent_;
};

// A second load with the same filter comes from the cache, and a caller's list outlives its
// removal from the cache and the manager itself.
TEST_F(TTableManagerListTest, CachedListIsSharedWithCallers) {
    manager_->SetCacheEnabled(true);
    TCachedDataset first;
    {
        test::LogCapture log;
        // true makes the filter an SQL condition; the list is cached under the table name and the
        // filter, as the log lines show.
        first = manager_->Load_2(TAppTableType::ttZip, "ZIP = \"2000\"", "ID", true);
        ASSERT_TRUE(first);
        const auto second = manager_->Load_2(TAppTableType::ttZip, "ZIP = \"2000\"", "ID", true);
        // The second load returns the very same dataset object, not a copy.
        EXPECT_EQ(second.get(), first.get());
        // One database load and one catch-up line for two loads.
        EXPECT_EQ(log.Count("Cache DB load: zip_codes#ZIP = \"2000\""), 1);
        EXPECT_EQ(log.Count("Cache catch-up: zip_codes#ZIP = \"2000\""), 1);
    }
    EXPECT_EQ(Column(*first, "CITY"), std::vector<std::string>{"Maribor"});
    // Every loaded list gains ACTION and SELECTED columns, filled with a space and "0".
    EXPECT_EQ(Column(*first, "ACTION"), std::vector<std::string>{" "});
    EXPECT_EQ(Column(*first, "SELECTED"), std::vector<std::string>{"0"});

    // Removing the whole type also sends FLUSH_CACHE for it to the other tills.
    manager_->RemoveSifrant("zip_codes", "", true, "");
    EXPECT_EQ(manager_->CachedListCount(), 0u);
    EXPECT_EQ(sent_, std::vector<std::string>{"FLUSH_CACHE CodeList=zip_codes"});
    manager_.reset();
    // The caller's handle keeps the list alive after the cache dropped it and the manager was
    // destroyed.
    EXPECT_EQ(Column(*first, "CITY"), std::vector<std::string>{"Maribor"});
}

// Search text matches any column without DATE in its name; SQL filters are conditions.
TEST_F(TTableManagerListTest, LoadBySearchTextConditionAndField) {
    // false makes the filter search text: "Mari" matches the city and "600" part of a ZIP code, in
    // columns whose names do not contain DATE.
    const auto search = manager_->Load_2(TAppTableType::ttZip, "Mari", "ID", false);
    ASSERT_TRUE(search);
    EXPECT_EQ(Column(*search, "CITY"), std::vector<std::string>{"Maribor"});
    const auto byCode = manager_->Load_2(TAppTableType::ttZip, "600", "ID", false);
    EXPECT_EQ(Column(*byCode, "CITY"), std::vector<std::string>{"Koper"});
    // A quote in search text is only text.
    const auto quoted = manager_->Load_2(TAppTableType::ttZip, "x' or '1'='1", "ID", false);
    // Text with quotes is searched for literally and matches no row, rather than failing or
    // matching every row.
    ASSERT_TRUE(quoted);
    EXPECT_TRUE(quoted->IsEmpty());

    // Load compares one field with a value: a plain value tests equality, and a value with % is
    // matched as a pattern, here in ID order.
    const auto equal = manager_->Load(TAppTableType::ttZip, "ZIP", "ID", "1000");
    ASSERT_TRUE(equal);
    EXPECT_EQ(Column(*equal, "CITY"), std::vector<std::string>{"Ljubljana"});
    const auto like = manager_->Load(TAppTableType::ttZip, "CITY", "ID", "K%");
    ASSERT_TRUE(like);
    EXPECT_EQ(Column(*like, "CITY"), (std::vector<std::string>{"Kranj", "Koper"}));
    // A field name that is not a plain column name is refused, and the handle is empty.
    EXPECT_FALSE(manager_->Load(TAppTableType::ttZip, "CITY; Drop Table zip_codes", "", "x"));
    EXPECT_EQ(manager_->CachedListCount(), 0u) << "the cache is off";

    TDbConnection closed;
    TTableManager offline(closed, clock_);
    // Offline, an SQL filter yields no list, while search text yields an empty one.
    EXPECT_FALSE(offline.Load_2(TAppTableType::ttZip, "ID > 0", "", true));
    const auto empty = offline.Load_2(TAppTableType::ttZip, "Mari", "", false);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->IsEmpty());
}

// The cache's own rules: nothing is kept while it is off, an emptied list is dropped on
// lookup, a single removal takes the newest exact key, a received flush tells no one.
TEST_F(TTableManagerListTest, SifrantCacheRules) {
    auto makeList = [](const std::string& value) {
        auto dataset =
            std::make_shared<TDataset>(std::vector<TDatasetColumn>{{"NAME", TFieldType::Text}});
        dataset->Append();
        EXPECT_TRUE(dataset->SetField("NAME", TFieldValue(value)));
        return dataset;
    };
    // With the cache off, nothing is stored, and a lookup finds nothing.
    manager_->AddToSifrant(makeList("a"), "type_doc", "", "");
    EXPECT_EQ(manager_->CachedListCount(), 0u);
    EXPECT_FALSE(manager_->GetSifrant("type_doc", "", ""));

    manager_->SetCacheEnabled(true);
    // Keys are type, order and filter; two lists under one key are both kept, which makes four
    // lists with the empty one and the other type.
    manager_->AddToSifrant(makeList("old"), "type_doc", "ID", "f");
    manager_->AddToSifrant(makeList("new"), "type_doc", "ID", "f");
    manager_->AddToSifrant(std::make_shared<TDataset>(), "type_doc", "", "empty");
    manager_->AddToSifrant(makeList("other"), "type_other", "", "");
    ASSERT_EQ(manager_->CachedListCount(), 4u);

    // Two lists share this key, and the lookup returns the older one.
    EXPECT_EQ(manager_->GetSifrant("type_doc", "f", "ID")->AsText("NAME"), "old");
    // The lookup drops an empty list instead of returning it, and the count falls to three.
    EXPECT_FALSE(manager_->GetSifrant("type_doc", "empty", ""));
    EXPECT_EQ(manager_->CachedListCount(), 3u) << "the empty list was dropped";

    // A single removal (false) takes the newer list of the exact key, so "old" remains, and no
    // till is told.
    manager_->RemoveSifrant("type_doc", "f", false, "ID");
    EXPECT_EQ(manager_->GetSifrant("type_doc", "f", "ID")->AsText("NAME"), "old");
    EXPECT_TRUE(sent_.empty());

    // FlushCodeList handles a flush received from another till, so it drops the list without
    // sending anything itself.
    manager_->FlushCodeList("type_other");
    EXPECT_FALSE(manager_->GetSifrant("type_other", "", ""));
    EXPECT_TRUE(sent_.empty());
    manager_->RemoveSifrant("type_doc", "", true, "");
    EXPECT_EQ(manager_->CachedListCount(), 0u);
    EXPECT_EQ(sent_, std::vector<std::string>{"FLUSH_CACHE CodeList=type_doc"});
}

// Every catalogue entry names a table or view of the shared schema, in both loading modes.
TEST_F(TTableManagerListTest, EveryCatalogueEntryLoads) {
    // Both modes must work for every catalogue type: the full SQL load and a search for text that
    // may match nothing.
    for (const auto& table : TAppTable::Catalogue()) {
        const auto all = manager_->Load_2(table.Type, "", "", true);
        ASSERT_TRUE(all) << table.TableName;
        EXPECT_TRUE(all->HasColumn("ACTION")) << table.TableName;
        EXPECT_TRUE(all->HasColumn("SELECTED")) << table.TableName;
        EXPECT_TRUE(manager_->Load_2(table.Type, "x", "", false)) << table.TableName;
    }
    // The demo data holds six tax rows.
    EXPECT_EQ(manager_->Load_2(TAppTableType::ttTaxes, "", "", true)->RowCount(), 6u);
}

// The schema account comes only from the settings: nothing is built in.
TEST_F(TTableManagerListTest, SchemaAccountIsASetting) {
    // Both are empty until SetSchemaAccount is called.
    EXPECT_EQ(manager_->CreateUsr(), "");
    EXPECT_EQ(manager_->CreatePass(), "");
    manager_->SetSchemaAccount("vesk_schema", "from-settings");
    EXPECT_EQ(manager_->CreateUsr(), "vesk_schema");
    EXPECT_EQ(manager_->CreatePass(), "from-settings");
}

// Column lists in backticks, with and without date columns; values of one column as a list.
TEST_F(TTableManagerListTest, TableColumnsAndColumnLists) {
    // Names come back in backticks and in the table's column order; a table name in upper case is
    // found.
    EXPECT_EQ(manager_->GetTableColumns("TAXES", false),
              (std::vector<std::string>{"`TAX_GROUP`", "`TAX`", "`VALID_FROM`", "`DESCRIPTION`"}));
    // With true, columns whose names contain DATE are left out, while DOC_TIME stays.
    const auto headers = manager_->GetTableColumns("doc_headers", true);
    ASSERT_FALSE(headers.empty());
    for (const auto& name : headers)
        EXPECT_EQ(name.find("DATE"), std::string::npos) << name;
    EXPECT_NE(std::find(headers.begin(), headers.end(), "`DOC_TIME`"), headers.end());
    EXPECT_TRUE(manager_->GetTableColumns("no_such_table", false).empty());

    // With the first flag set, each group appears once; without it, TAX_HI appears once per row,
    // which is twice, and a leading Where in the filter is accepted.
    EXPECT_EQ(
        manager_->DatasetToList(true, false, "TAX_GROUP Like \"TAX_%\"", "TAX_GROUP", "TAXES"),
        (std::vector<std::string>{"TAX_HI", "TAX_LO", "TAX_NONE", "TAX_SUPER"}));
    EXPECT_EQ(
        manager_->DatasetToList(false, false, "Where TAX_GROUP = \"TAX_HI\"", "TAX_GROUP", "taxes")
            .size(),
        2u);
    // With the second flag set, an empty result still yields one empty string; without it, the
    // list is empty.
    EXPECT_EQ(manager_->DatasetToList(false, true, "TAX_GROUP = \"X\"", "TAX_GROUP", "taxes"),
              std::vector<std::string>{""});
    EXPECT_TRUE(
        manager_->DatasetToList(false, false, "TAX_GROUP = \"X\"", "TAX_GROUP", "taxes").empty());
}

// --- other operations -------------------------------------------------------------------------

TEST_F(TTableManagerListTest, MaxZipCategoryAndStatements) {
    // The table name ignores letter case, a condition may start with Where or not, and no matching
    // rows give 0.
    EXPECT_EQ(manager_->GetMax("ZIP_CODES", "ID", ""),
              manager_->GetMax("zip_codes", "ID", "ID > 0"));
    EXPECT_EQ(manager_->GetMax("zip_codes", "ID", "Where ZIP = \"2000\""), 2);
    EXPECT_EQ(manager_->GetMax("zip_codes", "ID", "ZIP = \"none\""), 0);
    // The refused name gives 0 and runs nothing, as the taxes read below confirms.
    EXPECT_EQ(manager_->GetMax("zip_codes`; Drop Table taxes; --", "ID", ""), 0);
    EXPECT_FALSE(manager_->DatasetToList(false, false, "", "TAX", "taxes").empty())
        << "the refused name above dropped nothing";

    // FindZip gives the row id or 0, including for an empty code.
    EXPECT_EQ(manager_->FindZip("2000"), 2);
    EXPECT_EQ(manager_->FindZip("9999"), 0);
    EXPECT_EQ(manager_->FindZip(""), 0);
    const auto maxZip = manager_->GetMax("zip_codes", "ID", "");
    // Id 0 inserts a row with the largest id plus one; giving that id again updates the same row.
    const auto newId = manager_->SaveZip(0, "9250", 705, "Slovenija", "Gornja Radgona");
    EXPECT_EQ(newId, maxZip + 1);
    EXPECT_EQ(manager_->FindZip("9250"), newId);
    EXPECT_EQ(manager_->SaveZip(newId, "9250", 705, "Slovenija", "Radgona"), newId);
    test::RawConnection raw(Database().Params());
    EXPECT_EQ(raw.One("Select CITY From zip_codes Where ID = " + std::to_string(newId)), "Radgona");

    const auto maxCategory = manager_->GetMax("type_product", "ID", "");
    // Id 0 inserts; the parameters are joined with commas, and false is stored as 0 in PUBLIC.
    const auto category = manager_->SaveCategory(0, "Sokovi", 3, 255, {"BAR", "HIDE=0"}, false, 1);
    EXPECT_EQ(category, maxCategory + 1);
    EXPECT_EQ(raw.One("Select Concat(DESCRIPTION, '|', IDX, '|', COLOR, '|', PARAMS, '|', PUBLIC, "
                      "'|', PARENT_ID) From type_product Where ID = "
                      + std::to_string(category)),
              "Sokovi|3|255|BAR,HIDE=0|0|1");

    // ExecSql gives the first value of a result as text, and empty text for a statement without a
    // result or one that fails.
    EXPECT_EQ(
        manager_->ExecSql("Select Count(*) From zip_codes Where ID = " + std::to_string(newId)),
        "1");
    EXPECT_EQ(manager_->ExecSql("Update zip_codes Set CITY = CITY Where ID = 0"), "");
    EXPECT_EQ(manager_->ExecSql("Select * From no_such_table"), "");
}

TEST_F(TTableManagerListTest, ServerTimeAndFallbacks) {
    test::RawConnection raw(Database().Params());
    const auto serverYear = raw.One("Select Year(Now())");
    // Compares years only, so the check holds whatever time zone the server runs in.
    EXPECT_EQ(std::to_string(manager_->GetServerTime().Year()), serverYear);
    EXPECT_EQ(std::to_string(manager_->GetServerUtcTime().Year()),
              raw.One("Select Year(UTC_TIMESTAMP())"));

    TDbConnection closed;
    TTableManager offline(closed, clock_);
    // Offline, both times fall back to the pinned clock; the expected UTC value is one hour before
    // the pinned local time.
    EXPECT_EQ(offline.GetServerTime().ToLocalSeconds(), test::LocalTime(2026, 12, 14, 10, 30, 0));
    EXPECT_EQ(offline.GetServerUtcTime().ToLocalSeconds(), test::LocalTime(2026, 12, 14, 9, 30, 0));
}

// The fiscal counter of the business year: drawn from the demo counter, a new counter starts
// at 1, and an unknown year falls back to the calendar year as the routine does.
TEST_F(TTableManagerListTest, NextTaxCounterAndSms) {
    test::RawConnection raw(Database().Params());
    const auto year = raw.One("Select Year(CurDate())").value_or("");
    // The business year is set to the server's current year so that the demo counter for PP1/BL1
    // applies.
    ASSERT_TRUE(manager_->SetVariable("BUSINESS_YEAR", year, false));
    // The demo counter gives 5 and then 6; a pair without a counter starts at 1.
    EXPECT_EQ(manager_->GetNextTaxCounter("PP1", "BL1"), 5);
    EXPECT_EQ(manager_->GetNextTaxCounter("PP1", "BL1"), 6);
    EXPECT_EQ(manager_->GetNextTaxCounter("PP9", "BL9"), 1);
    // For a year with no counter row, a new row is created starting at 1.
    ASSERT_TRUE(manager_->SetVariable("BUSINESS_YEAR", "2001", false));
    EXPECT_EQ(manager_->GetNextTaxCounter("PP1", "BL1"), 1);
    EXPECT_EQ(raw.One("Select LAST_NUMBER From tax_counters Where BUSINESS_YEAR = '2001'"), "1");

    // SendSMS only inserts a row into sms_outbox, with the two-byte letters intact.
    EXPECT_TRUE(manager_->SendSMS("+38640123456", "Vaša soba je pripravljena"));
    EXPECT_EQ(raw.One("Select `TEXT` From sms_outbox Where PHONE = '+38640123456'"),
              "Vaša soba je pripravljena");

    TDbConnection closed;
    TTableManager offline(closed, clock_);
    test::LogCapture log;
    // Without a connection the counter is 0 and one error line is logged.
    EXPECT_EQ(offline.GetNextTaxCounter("PP1", "BL1"), 0);
    EXPECT_EQ(log.Count("(GetNextTaxCounter) Števec na FURS PP1/BL1 ne obstaja!"), 1);
}

// --- web-shop queue ---------------------------------------------------------------------------

TEST_F(TTableManagerTest, WebShopQueueRules) {
    auto raw = Raw();
    // Other tests also write to the queue; clearing it makes rows() show only this test's entries.
    raw.Exec("Delete From webshop");
    // Each entry reads as ACTION_ID/ITEM_CATEGORY/ITEM_ID/ followed by DONE and ERROR, in UNIQ
    // order.
    auto rows = [&raw] {
        return raw
            .One("Select Group_Concat(Concat(ACTION_ID, '/', ITEM_CATEGORY, '/', ITEM_ID, "
                 "'/', DONE, ERROR) Order By UNIQ Separator ' ') From webshop")
            .value_or("");
    };
    EXPECT_TRUE(
        manager_->AddIdToCache(5, TWebShopCategory::catItem, TWebShopAction::wsaUpdate, true));
    EXPECT_EQ(rows(), "1/0/5/00");
    // ENTRY_TIME comes from the pinned clock, not from the server.
    EXPECT_EQ(raw.One("Select ENTRY_TIME From webshop"), "2026-12-14 10:30:00");

    // Just once: an open request for the same item blocks a second one; other items or
    // categories do not; a processed request no longer counts.
    EXPECT_FALSE(
        manager_->AddIdToCache(5, TWebShopCategory::catItem, TWebShopAction::wsaUpdate, true));
    // The last argument true refuses an entry while an open one for the same item, category and
    // action exists; a different category is not blocked.
    EXPECT_TRUE(
        manager_->AddIdToCache(5, TWebShopCategory::catCategory, TWebShopAction::wsaUpdate, true));
    // With false the same item is queued again even though an open entry exists.
    EXPECT_TRUE(
        manager_->AddIdToCache(5, TWebShopCategory::catItem, TWebShopAction::wsaUpdate, false));
    EXPECT_EQ(rows(), "1/0/5/00 1/1/5/00 1/0/5/00");
    // Marking the item entries done lets the next true call add a delete entry, action 2.
    raw.Exec("Update webshop Set DONE = '1' Where ITEM_CATEGORY = 0");
    EXPECT_TRUE(
        manager_->AddIdToCache(5, TWebShopCategory::catItem, TWebShopAction::wsaDelete, true));
    EXPECT_EQ(rows(), "1/0/5/10 1/1/5/00 1/0/5/10 2/0/5/00");

    // A delete needs an item; without one an add takes the next key of its own.
    EXPECT_FALSE(
        manager_->AddIdToCache(0, TWebShopCategory::catOrder, TWebShopAction::wsaDelete, false));
    // Id 0 with a delete is refused; with an update, the entry takes the largest UNIQ plus one and
    // is stored with action 0, category 2.
    const auto maxUniq = std::stoll(raw.One("Select Max(UNIQ) From webshop").value_or("0"));
    EXPECT_TRUE(
        manager_->AddIdToCache(0, TWebShopCategory::catOrder, TWebShopAction::wsaUpdate, false));
    EXPECT_EQ(raw.One("Select Concat(UNIQ, '|', ACTION_ID, '|', ITEM_CATEGORY) From webshop "
                      "Order By UNIQ Desc Limit 1"),
              std::to_string(maxUniq + 1) + "|0|2");

    TDbConnection closed;
    TTableManager offline(closed, clock_);
    test::LogCapture log;
    // Offline the call fails and logs both its start line and the error.
    EXPECT_FALSE(
        offline.AddIdToCache(7, TWebShopCategory::catItem, TWebShopAction::wsaUpdate, true));
    EXPECT_EQ(log.Count("AsyncAddToCache: Starting..."), 1);
    EXPECT_EQ(log.Count("WebShop error: StepStart, "), 1);
}

} // namespace
} // namespace vesk
