/*
 * Tests how TApplicationDirectory picks a database server from a directory schema in which
 * environments holds servers and env_apps maps an application, database and user to an environment
 * and password. Suite setup creates that schema with TSchemaLoader, fills it with rows, and
 * teardown drops it. Each test builds a directory with Directory() and asks
 * GetApplicationServerNew for a choice based on Current(). When exactly one row fits, the server
 * and account come from the directory; otherwise the given settings come back unchanged and a
 * reason is logged.
 */
#include "data/TApplicationDirectory.h"

#include "data/DbTestHelpers.h"
#include "data/TSchemaLoader.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace vesk {
namespace {

class TApplicationDirectoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the schema name keeps concurrent runs on one server from sharing a
        // directory.
        name_ = "vt_directory_" + std::to_string(::getpid());
        TSchemaLoader loader(test::TestServer::Database(),
                             std::filesystem::path(test::TestServer::SourceRoot()) / "db");
        ASSERT_TRUE(loader.CreateDirectory(name_, false)) << loader.LastError();
        auto params = test::TestServer::Database();
        params.Database = name_;
        test::RawConnection raw(params);
        raw.Exec("Insert Into environments (ID, NAME, SERVER, PORT) Values "
                 "(1, \"main\", \"db-main\", 3306), (2, \"night\", \"db-night\", 3307)");
        // shop: one row for every user; bar: a row of its own for "till2" and one for all;
        // twice: two rows for every user.
        raw.Exec("Insert Into env_apps (APP_ID, DB_NAME, DB_USER, DB_PASS, ENV_ID) Values "
                 "(\"Vesk\", \"shop\", \"\", \"p1\", 1),"
                 "(\"Vesk\", \"bar\", \"till2\", \"p2\", 2),"
                 "(\"Vesk\", \"bar\", \"\", \"p3\", 1),"
                 "(\"Vesk\", \"twice\", \"\", \"p4\", 1),"
                 "(\"Other\", \"twice\", \"\", \"p5\", 2)");
        // Adds one more "Vesk" row for "twice", for user "x" on environment 2.
        raw.Exec("Insert Into env_apps (APP_ID, DB_NAME, DB_USER, DB_PASS, ENV_ID) "
                 "Select \"Vesk\", \"twice\", \"x\", \"p6\", 2");
    }
    // The result is discarded, so a failed drop does not fail the suite.
    static void TearDownTestSuite() {
        (void)TSchemaLoader(test::TestServer::Database(),
                            std::filesystem::path(test::TestServer::SourceRoot()) / "db")
            .Drop(name_);
    }
    // Connects to the suite's directory schema using the test server's account.
    static TApplicationDirectory Directory() {
        const auto params = test::TestServer::Database();
        TApplicationDirectory::TServer server;
        server.Host = params.Host;
        server.Port = params.Port;
        server.User = params.User;
        server.Password = params.Password;
        server.Database = name_;
        return TApplicationDirectory(server);
    }
    // Baseline settings; host "configured" with port 10848 in a result shows that the settings
    // were kept.
    static TDbSettings Current() {
        TDbSettings current;
        current.Host = "configured";
        current.Port = 10848;
        current.User = "till1";
        current.Db = "shop";
        current.Protocol = "mysql";
        return current;
    }
    static inline std::string name_;
};

TEST_F(TApplicationDirectoryTest, RowsOfTheDirectoryChooseTheServer) {
    test::LogCapture log;
    struct TRow {
        const char* Name;
        std::string User;
        std::string Db;
        std::string Host; ///< "configured" when the current settings stay
        std::uint32_t Port;
    };
    // till1 has no row of its own for shop, so the all-users row picks environment 1
    // (db-main:3306); till2's own row for bar picks environment 2 over bar's all-users row; an
    // unknown database and a database with several fitting rows both keep the settings.
    const TRow rows[] = {
        {"no row for the user, one for the database", "till1", "shop", "db-main", 3306},
        {"the user's own row", "till2", "bar", "db-night", 3307},
        {"unknown database", "till1", "nothing", "configured", 10848},
        {"several rows", "", "twice", "configured", 10848},
    };
    for (const auto& row : rows) {
        auto current = Current();
        current.User = row.User;
        current.Db = row.Db;
        const auto chosen = Directory().GetApplicationServerNew("Vesk", row.User, row.Db, current);
        EXPECT_EQ(chosen.Host, row.Host) << row.Name;
        EXPECT_EQ(chosen.Port, row.Port) << row.Name;
    }
    // Each fallback logs its reason exactly once.
    EXPECT_EQ(log.Count("DB selection unavailable, switching to default: No extra server found"), 1)
        << log.Text();
    EXPECT_EQ(log.Count("DB selection unavailable, switching to default: Multiple rows!"), 1);
}

TEST_F(TApplicationDirectoryTest, TheFoundRowGivesAccountAndNothingElse) {
    auto current = Current();
    current.Compression = true;
    current.CreateUsr = "schema";
    // The found row supplies user, password and database; Protocol comes back empty and
    // Compression false even though the settings had values, while CreateUsr is carried over.
    const auto chosen = Directory().GetApplicationServerNew("Vesk", "till2", "bar", current);
    EXPECT_EQ(chosen.User, "till2");
    EXPECT_EQ(chosen.Pass, "p2");
    EXPECT_EQ(chosen.Db, "bar");
    EXPECT_TRUE(chosen.Protocol.empty());
    EXPECT_FALSE(chosen.Compression);
    EXPECT_EQ(chosen.CreateUsr, "schema");
}

TEST_F(TApplicationDirectoryTest, UnreachableOrMissingDirectoryKeepsTheSettings) {
    test::LogCapture log;
    TApplicationDirectory::TServer nowhere;
    nowhere.Host = "127.0.0.1";
    nowhere.Port = 1; // nothing listens there
    const auto current = Current();
    EXPECT_EQ(
        TApplicationDirectory(nowhere).GetApplicationServerNew("Vesk", "a", "shop", current).Host,
        "configured");
    // A default-constructed TServer falls back the same way as an unreachable server, and both log
    // the fallback, which makes two messages.
    EXPECT_EQ(TApplicationDirectory({}).GetApplicationServerNew("Vesk", "a", "shop", current).Host,
              "configured");
    EXPECT_EQ(log.Count("DB selection unavailable, switching to default: "), 2) << log.Text();
}

} // namespace
} // namespace vesk
