/*
 * Tests the check command, which connects and reports the server version, the database and the
 * session code page. Its parameters come from command-line options, from an injected source, or
 * from the till's INI file. The INI password is scrambled, with the key file named by an
 * environment variable, and the INI may name a directory database whose answer picks the server.
 * Every failure path must give its exit code and reason without printing the password.
 */
#include "veskctl/commands/TCheckCommand.h"

#include "config/PasswordScrambling.h"
#include "config/TScrambleKey.h"
#include "data/TSchemaLoader.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include "support/TestSql.h"
#include "veskctl/TAdminCli.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk::admin {
namespace {

struct CheckRun {
    int ExitCode;
    std::string Out;
    std::string Err;
};

// Passes the server options from the test environment first and the caller's extras after them.
// The password goes by file when the variable is set.
CheckRun RunCheck(std::vector<std::string> extra) {
    const auto server = test::TestServer::Database();
    std::vector<std::string> words = {
        "check",  "--host",   server.Host, "--port", std::to_string(server.Port),
        "--user", server.User};
    if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"))
        words.insert(words.end(), {"--password-file", file});
    words.insert(words.end(), extra.begin(), extra.end());
    std::istringstream in;
    std::ostringstream out, err;
    TAdminCli cli;
    const int code = cli.Run(words, in, out, err);
    return {code, out.str(), err.str()};
}

// A plain database without demo data is enough, since the check only needs a database to exist.
class TCheckCommandTest : public test::DatabaseTest {};

TEST_F(TCheckCommandTest, ShowsServerVersionAndDatabase) {
    const auto run = RunCheck({"--database", Database().Name()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Out.find("server version: 10."), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("database: " + Database().Name() + "\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("session code page: cp1250"), std::string::npos) << run.Out;
}

// Failures are exit code 1 with the reason, and the password never shows.
TEST_F(TCheckCommandTest, ReportsWhyItCannotConnect) {
    const auto password = test::TestServer::Database().Password;
    const std::vector<std::vector<std::string>> cases = {
        {"--database", "vt_no_such_database_here"},
        {"--port", "1"},
    };
    for (const auto& extra : cases) {
        const auto run = RunCheck(extra);
        EXPECT_EQ(run.ExitCode, 1) << ::testing::PrintToString(extra);
        EXPECT_NE(run.Err.find("cannot connect to"), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find(password), std::string::npos);
        EXPECT_TRUE(run.Out.empty()) << run.Out;
    }
}

// The parameters can come from another source (the till's own configuration later on).
TEST_F(TCheckCommandTest, TakesParametersFromAnySource) {
    // This source ignores the arguments and returns the suite database's parameters, so an empty
    // TAdminArgs is enough.
    TCheckCommand command([](const TAdminArgs&, std::string&) {
        auto params = Database().Params();
        return std::optional<TConnectionParams>(params);
    });
    std::istringstream in;
    std::ostringstream out, err;
    const TAdminContext context{"", &in, &out, &err};
    EXPECT_EQ(command.Run(TAdminArgs(), context), 0) << err.str();
    EXPECT_NE(out.str().find("database: " + Database().Name()), std::string::npos) << out.str();

    // A source that returns no parameters makes the command exit with 2 and print the error text
    // the source set.
    TCheckCommand refusing([](const TAdminArgs&, std::string& error) {
        error = "no settings";
        return std::optional<TConnectionParams>();
    });
    std::ostringstream err2;
    const TAdminContext context2{"", &in, &out, &err2};
    EXPECT_EQ(refusing.Run(TAdminArgs(), context2), 2);
    EXPECT_NE(err2.str().find("no settings"), std::string::npos);
}

// With --ini the till's own INI file is the source: section "Server" with the scrambled
// password, unscrambled with the key file the till uses.
TEST_F(TCheckCommandTest, ConnectsWithTheTillsIniFile) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("vesk-check-ini-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto keyFile = folder / "scramble.key";
    // Writes the key, limits the file to its owner and points VESK_SCRAMBLE_KEY_FILE at it, which
    // is the variable through which the CLI finds the key.
    std::ofstream(keyFile) << "CheckCommandTestKey42";
    ::chmod(keyFile.c_str(), 0600);
    ::setenv("VESK_SCRAMBLE_KEY_FILE", keyFile.c_str(), 1);

    std::string error;
    const auto key = TScrambleKey::FromFile(keyFile, error);
    ASSERT_TRUE(key) << error;
    const auto server = Database().Params();
    // Scrambled with the same key the CLI will read, so unscrambling gives back the real password.
    const auto scrambled = ScramblePassword(server.Password, *key);
    ASSERT_TRUE(scrambled);
    const auto ini = folder / "VeskPOS.ini";
    std::ofstream(ini) << "[Server]\nAddress=" << server.Host << "\nPort=" << server.Port
                       << "\nUser=" << server.User << "\nPass=" << *scrambled
                       << "\nDb=" << server.Database << "\n";

    std::istringstream in;
    std::ostringstream out, err;
    TAdminCli cli;
    EXPECT_EQ(cli.Run({"--ini", ini.string(), "check"}, in, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("database: " + server.Database + "\n"), std::string::npos)
        << out.str();

    // A key that does not fit gives a wrong password: the server refuses, exit code 1.
    std::ofstream(keyFile, std::ios::trunc) << "SomeOtherKey7";
    std::ostringstream out2, err2;
    EXPECT_EQ(cli.Run({"--ini", ini.string(), "check"}, in, out2, err2), 1);
    EXPECT_EQ(err2.str().find(server.Password), std::string::npos);

    std::ostringstream out3, err3;
    // A missing INI file is a usage error with exit code 2, not a connection failure.
    EXPECT_EQ(cli.Run({"--ini", (folder / "missing.ini").string(), "check"}, in, out3, err3), 2);
    EXPECT_NE(err3.str().find("no INI file"), std::string::npos) << err3.str();

    // A Port or Pass that cannot be read connects nowhere: no default port, no empty password.
    std::ofstream(keyFile, std::ios::trunc) << "CheckCommandTestKey42";
    // The right key is restored first, so in each case only one unreadable field can be at fault:
    // a port with a trailing "x", or a Pass that is not a scrambled value.
    for (const auto& [server2, reason] : std::vector<std::pair<std::string, std::string>>{
             {"Port=" + std::to_string(server.Port) + "x\nPass=" + *scrambled,
              "Server/Port is not a port number"},
             {"Port=" + std::to_string(server.Port) + "\nPass=not-scrambled",
              "Server/Pass is not a scrambled password"}}) {
        // Rewrites the INI with Address, User and Db first and the case's Port and Pass lines
        // last.
        std::ofstream(ini, std::ios::trunc)
            << "[Server]\nAddress=" << server.Host << "\nUser=" << server.User
            << "\nDb=" << server.Database << "\n"
            << server2 << "\n";
        std::ostringstream out4, err4;
        EXPECT_EQ(cli.Run({"--ini", ini.string(), "check"}, in, out4, err4), 2) << out4.str();
        EXPECT_NE(err4.str().find(reason), std::string::npos) << err4.str();
        EXPECT_EQ(out4.str().find("version"), std::string::npos) << "never connected";
    }

    ::unsetenv("VESK_SCRAMBLE_KEY_FILE");
    // The key-file variable and the temporary folder are removed so that later tests start without
    // them.
    std::filesystem::remove_all(folder);
}

// When the INI file names an application directory, its answer decides the server, as it
// does for the till: here it sends the check to a port where nothing listens.
TEST_F(TCheckCommandTest, AsksTheApplicationDirectoryNamedInTheIniFile) {
    const auto server = Database().Params();
    const std::string directory = "vt_check_directory_" + std::to_string(::getpid());
    TSchemaLoader loader(test::TestServer::Database(),
                         std::filesystem::path(test::TestServer::SourceRoot()) / "db");
    ASSERT_TRUE(loader.CreateDirectory(directory, false)) << loader.LastError();
    auto directoryParams = test::TestServer::Database();
    directoryParams.Database = directory;
    {
        test::TestSql sql(directoryParams);
        ASSERT_TRUE(sql.Exec("INSERT INTO environments (ID, NAME, SERVER, PORT) VALUES "
                             "(1, 'elsewhere', '127.0.0.1', 1)"));
        ASSERT_TRUE(sql.Exec("INSERT INTO env_apps (APP_ID, DB_NAME, DB_USER, DB_PASS, ENV_ID) "
                             "VALUES ('Vesk', '"
                             + server.Database + "', '', '', 1)"));
    }
    const auto folder =
        std::filesystem::temp_directory_path() / ("vesk-check-dir-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto keyFile = folder / "scramble.key";
    std::ofstream(keyFile) << "DirectoryTestKey9";
    ::chmod(keyFile.c_str(), 0600);
    ::setenv("VESK_SCRAMBLE_KEY_FILE", keyFile.c_str(), 1);
    std::string error;
    const auto key = TScrambleKey::FromFile(keyFile, error);
    ASSERT_TRUE(key) << error;
    const auto scrambled = ScramblePassword(server.Password, *key);
    ASSERT_TRUE(scrambled);
    const auto ini = folder / "VeskPOS.ini";
    // Besides the working Server section, the INI gets a Directory section that reaches the
    // directory database with the same account. The only way the check can reach port 1 is
    // therefore the directory's answer.
    std::ofstream(ini) << "[Server]\nAddress=" << server.Host << "\nPort=" << server.Port
                       << "\nUser=" << server.User << "\nPass=" << *scrambled
                       << "\nDb=" << server.Database << "\n[Directory]\nHost=" << server.Host
                       << "\nPort=" << server.Port << "\nUser=" << server.User
                       << "\nPass=" << *scrambled << "\nDb=" << directory << "\n";

    std::istringstream in;
    std::ostringstream out, err;
    TAdminCli cli;
    // Cleanup runs right after the CLI, before the expectations, so the directory database, the
    // variable and the folder are removed whatever the result.
    const int code = cli.Run({"--ini", ini.string(), "check"}, in, out, err);
    ::unsetenv("VESK_SCRAMBLE_KEY_FILE");
    (void)loader.Drop(directory);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(code, 1) << out.str();
    EXPECT_NE(err.str().find("cannot connect to 127.0.0.1:1: "), std::string::npos) << err.str();
}

} // namespace
} // namespace vesk::admin
