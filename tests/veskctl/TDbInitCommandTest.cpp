/*
 * Runs db init through TAdminCli to create a throwaway database, named after the process id, from
 * the source tree's schema folder. It then checks what each of the two kinds of database contains.
 * The demo load must produce a stocked sales database without the application directory. With
 * --directory it must produce only the directory, whose view maps an application, database and
 * user to a server. TearDown drops the database after each test so the next test can create it
 * under the same name.
 */
#include "veskctl/commands/TDbInitCommand.h"

#include "data/TSchemaLoader.h"
#include "support/TestServer.h"
#include "support/TestSql.h"
#include "veskctl/TAdminCli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace vesk::admin {
namespace {

class TDbInitCommandTest : public ::testing::Test {
protected:
    // The drop's result is discarded, so cleanup cannot fail a test, including one where init
    // never created the database.
    void TearDown() override {
        (void)TSchemaLoader(test::TestServer::Database(), TSchemaLoader::DefaultDbFolder())
            .Drop(name_);
    }
    // Standard output and error are joined into out, so a failure message shows whichever stream
    // the command wrote to.
    int Init(std::vector<std::string> extra, std::string& out) {
        const auto params = test::TestServer::Database();
        std::vector<std::string> words = {
            "db",     "init",      "--database",   name_,
            "--host", params.Host, "--port",       std::to_string(params.Port),
            "--user", params.User, "--schema-dir", test::TestServer::SourceRoot() + "/db"};
        if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"))
            words.insert(words.end(), {"--password-file", file});
        words.insert(words.end(), extra.begin(), extra.end());
        std::istringstream in;
        std::ostringstream output, err;
        const int code = TAdminCli().Run(words, in, output, err);
        out = output.str() + err.str();
        return code;
    }
    // The same server and login as the test server, but pointed at this test's database.
    TConnectionParams Params() const {
        auto params = test::TestServer::Database();
        params.Database = name_;
        return params;
    }

    std::string name_ = "vt_db_init_" + std::to_string(getpid());
};

TEST_F(TDbInitCommandTest, DemoDatabaseLoads) {
    std::string out;
    ASSERT_EQ(Init({"--demo"}, out), 0) << out;
    test::TestSql sql(Params());
    // The demo data gives more than 90 stock rows, and a sales database has no directory view.
    EXPECT_EQ(sql.Value("SELECT COUNT(*) > 90 FROM view_stock"), "1");
    EXPECT_EQ(
        sql.Value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                  "AND TABLE_NAME = 'view_env_apps'"),
        "0");
}

// The application directory: the tills' look-up finds one server row per application,
// database and user, with the "every user" row for an empty user.
TEST_F(TDbInitCommandTest, DirectoryDatabaseAnswersTheServerLookUp) {
    std::string out;
    ASSERT_EQ(Init({"--directory", "--demo"}, out), 0) << out;
    EXPECT_NE(out.find("directory database"), std::string::npos) << out;
    test::TestSql sql(Params());
    EXPECT_EQ(
        sql.Value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                  "AND TABLE_NAME = 'doc_headers'"),
        "0");
    // An empty user stands for every user, and exactly one distinct server row must answer for the
    // demo database.
    const auto rows = sql.Rows("SELECT DISTINCT Server, Port, `User`, Pass, DB FROM view_env_apps "
                               "WHERE AppId = 'Vesk' AND DB = 'vesk_demo' AND `User` = ''");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "127.0.0.1");
    EXPECT_EQ(rows[0][1], "10848");
    // Adds a second environment and a row for one named user; the look-up for that user must then
    // return the new server rather than the every-user row.
    ASSERT_TRUE(
        sql.Exec("INSERT INTO environments (ID, NAME, SERVER, PORT) VALUES (2, 'oblak', "
                 "'db.example.si', 3306); INSERT INTO env_apps (APP_ID, DB_NAME, DB_USER, DB_PASS, "
                 "ENV_ID) VALUES ('Vesk', 'vesk_demo', 'blagajna', 'x', 2)"))
        << sql.LastError();
    EXPECT_EQ(
        sql.Value("SELECT Server FROM view_env_apps WHERE AppId = 'Vesk' AND DB = 'vesk_demo' AND "
                  "`User` = 'blagajna'"),
        "db.example.si");
    // One entry per application, database and user.
    EXPECT_FALSE(sql.Exec("INSERT INTO env_apps (APP_ID, DB_NAME, DB_USER, ENV_ID) VALUES ('Vesk', "
                          "'vesk_demo', 'blagajna', 1)"));
}

} // namespace
} // namespace vesk::admin
