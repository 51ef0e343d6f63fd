/*
 * Tests the admin command line without a server. Each run gets a fresh CLI, an empty input stream
 * and string streams for output, and the test checks the exit code and what was written. The
 * argument parser is tested on its own for options, flags, positionals and the messages it gives
 * when it refuses words.
 */
#include "veskctl/TAdminCli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vesk::admin {
namespace {

struct CliRun {
    int ExitCode;
    std::string Out;
    std::string Err;
};

// Captures stdout and stderr as strings from one fresh TAdminCli, so each case starts from
// nothing.
CliRun RunCli(const std::vector<std::string>& words) {
    std::istringstream in;
    std::ostringstream out, err;
    TAdminCli cli;
    const int code = cli.Run(words, in, out, err);
    return {code, out.str(), err.str()};
}

TEST(TAdminCliTest, VersionAndHelpSucceed) {
    const auto version = RunCli({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    // rfind at position 0 only matches at the start, so this checks that the output begins with
    // "veskctl ".
    EXPECT_EQ(version.Out.rfind("veskctl ", 0), 0u) << version.Out;

    const auto help = RunCli({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("db init"), std::string::npos) << help.Out;
}

// Wrong usage is exit code 2 with a message on stderr, never a crash or a silent success.
TEST(TAdminCliTest, UsageErrorsAreExitCodeTwo) {
    // Each case must be refused for its usage alone. The last case gives a port above 65535.
    const std::vector<std::vector<std::string>> cases = {
        {},                                  // no command
        {"--bogus"},                         // unknown global option
        {"frobnicate"},                      // unknown command
        {"db", "init"},                      // missing --database
        {"db", "init", "--database"},        // option without value
        {"db", "init", "--database", "x;y"}, // name that could change the SQL
        {"db", "init", "--database", "x", "--port", "99999"},
    };
    for (const auto& words : cases) {
        const auto run = RunCli(words);
        EXPECT_EQ(run.ExitCode, 2) << ::testing::PrintToString(words);
        EXPECT_FALSE(run.Err.empty()) << ::testing::PrintToString(words);
    }
}

TEST(TAdminArgsTest, OptionsFlagsAndPositionals) {
    TAdminArgs args;
    // The later --database wins over the earlier one, and --port=1234 carries its value inline. A
    // lone "-" and "-5" stay positional, and every word after "--" is positional even when it
    // looks like an option.
    ASSERT_TRUE(args.Parse({"first", "--database", "old", "--database", "demo", "--demo",
                            "--port=1234", "second", "-", "-5", "--", "--x"},
                           {"database", "port"}, {"demo"}));
    EXPECT_EQ(args.Option("database"), "demo");
    EXPECT_EQ(args.Option("port"), "1234");
    EXPECT_TRUE(args.Flag("demo"));
    // Flag is false for a name declared as an option, even though that option was given.
    EXPECT_FALSE(args.Flag("database"));
    EXPECT_EQ(args.Positional(), (std::vector<std::string>{"first", "second", "-", "-5", "--x"}));
}

// Every option must be declared: a typo or an option of another tool is refused with the
// word it did not know, before any command runs.
TEST(TAdminArgsTest, UndeclaredOrMisusedOptionsAreRefused) {
    const struct {
        std::vector<std::string> Words;
        const char* Error;
    } cases[] = {
        {{"--databse=x"}, "unknown option --databse"},
        {{"--dry-run"}, "unknown option --dry-run"},
        {{"-n"}, "unknown option -n"},
        {{"--demo=1"}, "option --demo takes no value"},
        {{"--database"}, "option --database needs a value"},
    };
    for (const auto& c : cases) {
        TAdminArgs args;
        // Only "database" is declared as an option and "demo" as a flag. A short word such as -n
        // is refused like an unknown long option.
        EXPECT_FALSE(args.Parse(c.Words, {"database"}, {"demo"}))
            << ::testing::PrintToString(c.Words);
        EXPECT_EQ(args.Error(), c.Error);
    }
}

TEST(TAdminCliTest, EveryCommandRefusesUnknownOptions) {
    for (const std::vector<std::string>& command : {std::vector<std::string>{"check"},
                                                    {"db", "init"},
                                                    {"db", "generate"},
                                                    {"var", "get", "X"},
                                                    {"var", "set", "X", "1"},
                                                    {"doc", "save"},
                                                    {"doc", "show", "2026-01-00001"},
                                                    {"scramble-password"},
                                                    {"fiscal", "echo"},
                                                    {"fiscal", "register", "2026-01-00001"}}) {
        auto words = command;
        // The same undeclared option is appended to every command, and each command must refuse it
        // by name with exit code 2.
        words.push_back("--dry-run");
        const auto run = RunCli(words);
        EXPECT_EQ(run.ExitCode, 2) << ::testing::PrintToString(words);
        EXPECT_NE(run.Err.find("unknown option --dry-run"), std::string::npos) << run.Err;
    }
}

} // namespace
} // namespace vesk::admin
