/*
 * Runs the var set and var get commands of TAdminCli against the database from test::DatabaseTest,
 * then checks exit codes, output and, through TestSql, the rows stored in the vars table. Run
 * appends connection options taken from the fixture's parameters to every command. It also appends
 * a password file from VESK_TEST_DB_PASSWORD_FILE unless the test already passes one. The tests
 * cover round trips of text with č/š/ž, secrets read from standard input, usage errors, and inputs
 * that must be refused before anything is written.
 */
#include "veskctl/commands/TVarSetCommand.h"

#include "log/Log.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"
#include "veskctl/TAdminCli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk::admin {
namespace {

class TVarSetCommandTest : public test::DatabaseTest {
protected:
    struct Result {
        int Code;
        std::string Out;
        std::string Err;
    };
    // The words are taken by value so the connection options can be appended without touching the
    // caller's list; they land after positional arguments, so the command must accept options in
    // any position.
    Result Run(std::vector<std::string> words, const std::string& input = {}) {
        const auto& params = Database().Params();
        words.insert(words.end(), {"--database", params.Database, "--host", params.Host, "--port",
                                   std::to_string(params.Port), "--user", params.User});
        // The cases that pass their own --password-file are testing that file, so the environment
        // one must not be added beside it.
        const bool ownPasswordFile =
            std::find(words.begin(), words.end(), "--password-file") != words.end();
        if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"); file && !ownPasswordFile)
            words.insert(words.end(), {"--password-file", file});
        std::istringstream in(input);
        std::ostringstream out, err;
        const int code = TAdminCli().Run(words, in, out, err);
        return {code, out.str(), err.str()};
    }

    test::TestSql sql_{Database().Params()};
};

// Values with č/š/ž go in through the cp1250 session and come back unchanged.
TEST_F(TVarSetCommandTest, SetAndGetRoundTrip) {
    auto set = Run({"var", "set", "T_SHOP_NAME", "Čajnica Šumi in Žar"});
    ASSERT_EQ(set.Code, 0) << set.Err;
    EXPECT_EQ(set.Out, "T_SHOP_NAME = Čajnica Šumi in Žar\n");
    EXPECT_EQ(sql_.Value("SELECT `VALUE` FROM vars WHERE `VAR` = 'T_SHOP_NAME'"),
              "Čajnica Šumi in Žar");

    auto get = Run({"var", "get", "T_SHOP_NAME"});
    ASSERT_EQ(get.Code, 0) << get.Err;
    EXPECT_EQ(get.Out, "Čajnica Šumi in Žar\n");

    // Setting an empty value succeeds and get then prints only the line break, so an empty value
    // is stored, not treated as missing.
    ASSERT_EQ(Run({"var", "set", "T_SHOP_NAME", ""}).Code, 0);
    get = Run({"var", "get", "T_SHOP_NAME"});
    EXPECT_EQ(get.Code, 0);
    EXPECT_EQ(get.Out, "\n");
}

// A secret comes from standard input, is stored, and shows up in neither output nor log.
TEST_F(TVarSetCommandTest, SecretValueIsNeitherEchoedNorLogged) {
    const auto logFile = std::filesystem::temp_directory_path()
                         / ("vesk-var-set-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(logFile);
    // The log goes to a fresh per-process file that is removed first and stopped before reading,
    // so it holds only this command's lines.
    InitLog(0, logFile);
    auto set = Run({"var", "set", "SMOOBU_API_KEY", "-"}, "k3y-from-stdin\n");
    StopLog();
    std::ifstream in(logFile);
    std::stringstream log;
    log << in.rdbuf();
    std::filesystem::remove(logFile);

    ASSERT_EQ(set.Code, 0) << set.Err;
    EXPECT_EQ(set.Out, "SMOOBU_API_KEY stored (secret, not shown)\n");
    // Without this check an empty log would pass the not-found check below for the wrong reason.
    EXPECT_FALSE(log.str().empty()) << "the statements were logged at all";
    EXPECT_EQ(log.str().find("k3y-from-stdin"), std::string::npos) << log.str();
    EXPECT_EQ(sql_.Value("SELECT `VALUE` FROM vars WHERE `VAR` = 'SMOOBU_API_KEY'"),
              "k3y-from-stdin");
}

TEST_F(TVarSetCommandTest, WrongUsageAndMissingVariables) {
    // Wrong word counts give 2: set needs a name and a value, and get needs exactly one name; a
    // variable that does not exist gives 1 instead.
    EXPECT_EQ(Run({"var", "set", "ONLY_NAME"}).Code, 2);
    EXPECT_EQ(Run({"var", "get"}).Code, 2);
    EXPECT_EQ(Run({"var", "get", "A", "B"}).Code, 2);
    const auto missing = Run({"var", "get", "T_NOT_THERE"});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_NE(missing.Err.find("T_NOT_THERE does not exist"), std::string::npos) << missing.Err;

    // Calling TAdminCli directly skips Run, so no --database is supplied and the command stops
    // with usage code 2.
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(TAdminCli().Run({"var", "get", "X"}, in, out, err), 2) << "no --database";
}

// Refused before anything is written: unknown options (a typo must not fall back to the
// default database), characters cp1250 lacks, unusable password files.
TEST_F(TVarSetCommandTest, RefusesWhatItCannotDoFaithfully) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("vesk-var-refuse-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Ten thousand bytes is enough to trip the size limit on password files.
    std::ofstream(folder / "big.pw") << std::string(10000, 'p');
    const struct {
        std::vector<std::string> Words;
        const char* Reason;
    } cases[] = {
        {{"var", "set", "T_REFUSED", "1", "--databse=other"}, "unknown option --databse"},
        {{"var", "set", "T_REFUSED", "1", "--dry-run"}, "unknown option --dry-run"},
        {{"var", "set", "T_REFUSED", "1", "-n"}, "unknown option -n"},
        {{"var", "set", "T_REFUSED", "Kava ☕ 2 €"}, "cp1250"},
        {{"var", "set", "T_REFUSED", "日本"}, "cp1250"},
        {{"var", "set", "T_REFUSED", "\xff\xfe"}, "cp1250"},
        {{"var", "set", "T_REFUSED", "1", "--password-file", folder.string()},
         "is not a regular file"},
        {{"var", "set", "T_REFUSED", "1", "--password-file", "/dev/zero"}, "is not a regular file"},
        {{"var", "set", "T_REFUSED", "1", "--password-file", (folder / "big.pw").string()},
         "is larger than"},
    };
    // Every case must exit 2 and name its reason on standard error; the COUNT afterwards shows
    // none of them wrote a T_REFUSED row.
    for (const auto& c : cases) {
        const auto run = Run(c.Words);
        EXPECT_EQ(run.Code, 2) << ::testing::PrintToString(c.Words) << run.Out;
        EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
    }
    std::filesystem::remove_all(folder);
    EXPECT_EQ(sql_.Value("SELECT COUNT(*) FROM vars WHERE `VAR` = 'T_REFUSED'"), "0");
}

// "-" takes all of standard input, several lines included; only the last line break goes.
TEST_F(TVarSetCommandTest, DashReadsAllOfStandardInput) {
    // The inner CRLF and the blank line are kept; only the final "\n" is dropped, as the stored
    // value shows.
    const auto set = Run({"var", "set", "T_SETTINGS_TEXT", "-"}, "Active=1\r\nOznaka=PP1\n\nEnd\n");
    ASSERT_EQ(set.Code, 0) << set.Err;
    EXPECT_EQ(sql_.Value("SELECT `VALUE` FROM vars WHERE `VAR` = 'T_SETTINGS_TEXT'"),
              "Active=1\r\nOznaka=PP1\n\nEnd");
}

} // namespace
} // namespace vesk::admin
