/*
 * Exercises TSchemaLoader against the shared test server. Each test writes numbered .sql files
 * into a temporary folder of its own, with schema and demo subfolders. It then builds the database
 * kDatabase from those files and reads results back over a separate MySQL C API connection. SetUp
 * creates the folder; TearDown removes it and drops the database, so the next test starts clean
 * even after a failure midway. Create, RunScripts, Execute and CreateDirectory report failure by
 * returning false with a message in LastError, and the tests check that the message names what
 * failed.
 */
#include "data/TSchemaLoader.h"

#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

class TSchemaLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the current test's name, so different
        // tests, and runs with different seeds, never share a folder.
        folder_ =
            std::filesystem::temp_directory_path()
            / ("vesk-schema-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
               + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ / "schema");
        std::filesystem::create_directories(folder_ / "demo");
    }
    void TearDown() override {
        // Drop's result is discarded because a test that failed before Create leaves no database
        // to drop, and teardown must not fail on that.
        std::filesystem::remove_all(folder_);
        (void)TSchemaLoader(test::TestServer::Database(), folder_).Drop(kDatabase);
    }
    void Write(const std::string& relative, const std::string& sql) {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any loader reads it; the subfolder must already exist.
        std::ofstream(folder_ / relative) << sql;
    }
    // Reads one value through a cp1250 session, as the till does.
    std::string QueryOne(const std::string& sql) {
        // Each call opens a fresh connection straight into kDatabase, independent of the loader's
        // own session, and closes it before returning.
        auto params = test::TestServer::Database();
        MYSQL* connection = mysql_init(nullptr);
        mysql_options(connection, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        // EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a
        // value; after a failed connect the query below fails as well and is reported through
        // ADD_FAILURE.
        EXPECT_TRUE(mysql_real_connect(connection, params.Host.c_str(), params.User.c_str(),
                                       params.Password.c_str(), kDatabase, params.Port, nullptr, 0))
            << mysql_error(connection);
        std::string value;
        if (mysql_query(connection, sql.c_str()) == 0) {
            MYSQL_RES* result = mysql_store_result(connection);
            // Only the first column of the first row is read; an empty result or a NULL value
            // leaves value as the empty string.
            if (MYSQL_ROW row = mysql_fetch_row(result); row && row[0])
                value = row[0];
            mysql_free_result(result);
        } else {
            ADD_FAILURE() << mysql_error(connection);
        }
        mysql_close(connection);
        return value;
    }

    static constexpr const char* kDatabase = "vt_schema_loader";
    std::filesystem::path folder_;
};

// Files load in name order, routine bodies with inner semicolons need no DELIMITER, and
// UTF-8 text arrives intact in cp1250 columns.
TEST_F(TSchemaLoaderTest, LoadsFilesInOrderWithRoutinesAndDemoData) {
    // The routine file is written first but is named 020, and the table file 010, so a pass shows
    // that order comes from file names and not from the order of writing.
    Write("schema/020_routine.sql", "CREATE FUNCTION Twice(x INT) RETURNS INT DETERMINISTIC BEGIN "
                                    "DECLARE y INT; SET y = x * 2; "
                                    "RETURN y; END;");
    Write("schema/010_table.sql",
          "CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(40)) DEFAULT CHARSET=cp1250;");
    Write("demo/010_rows.sql", "INSERT INTO t VALUES (1, 'Čaj s šipkom in žajbljem');");

    TSchemaLoader loader(test::TestServer::Database(), folder_);
    // true makes Create also run the demo folder after the schema; the next test passes false.
    ASSERT_TRUE(loader.Create(kDatabase, true)) << loader.LastError();
    EXPECT_EQ(QueryOne("SELECT Twice(21)"), "42");
    EXPECT_EQ(QueryOne("SELECT name FROM t WHERE id = 1"), "Čaj s šipkom in žajbljem");
    // Checks that cp1250 became the default of the whole database, not only of the table that
    // declares it.
    EXPECT_EQ(QueryOne("SELECT @@character_set_database"), "cp1250");
}

TEST_F(TSchemaLoaderTest, WithoutDemoDataLeavesTablesEmpty) {
    Write("schema/010_table.sql", "CREATE TABLE t (id INT PRIMARY KEY);");
    Write("demo/010_rows.sql", "INSERT INTO t VALUES (1);");
    TSchemaLoader loader(test::TestServer::Database(), folder_);
    // With false the demo folder is skipped: the table exists but none of its rows are inserted.
    ASSERT_TRUE(loader.Create(kDatabase, false)) << loader.LastError();
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM t"), "0");
}

// A broken statement in the middle of a file stops the load and names the file.
TEST_F(TSchemaLoaderTest, ReportsTheFailingFile) {
    Write("schema/010_ok.sql", "CREATE TABLE a (id INT);");
    // The first statement of the broken file succeeds and the second fails, so the error arises
    // inside a file that is already half run, and the message must still name it.
    Write("schema/020_broken.sql", "CREATE TABLE b (id INT); CREATE TABLE c (id NOT_A_TYPE);");
    TSchemaLoader loader(test::TestServer::Database(), folder_);
    EXPECT_FALSE(loader.Create(kDatabase, false));
    EXPECT_NE(loader.LastError().find("020_broken.sql"), std::string::npos) << loader.LastError();
}

// Scripts run later in an existing database (the generator, list modes) and the
// directory database come from their own folders; failures name what failed.
TEST_F(TSchemaLoaderTest, RunsFolderScriptsAndDirectoryInItsOwnDatabase) {
    Write("schema/010_table.sql", "CREATE TABLE t (id INT PRIMARY KEY);");
    std::filesystem::create_directories(folder_ / "extra");
    std::filesystem::create_directories(folder_ / "directory" / "demo");
    Write("extra/010_rows.sql", "INSERT INTO t VALUES (1); INSERT INTO t VALUES (2);");
    Write("directory/010_apps.sql", "CREATE TABLE apps (name VARCHAR(20));");
    Write("directory/demo/010_rows.sql", "INSERT INTO apps VALUES ('Vesk');");

    TSchemaLoader loader(test::TestServer::Database(), folder_);
    ASSERT_TRUE(loader.Create(kDatabase, false)) << loader.LastError();
    // RunScripts takes a folder relative to the loader's base folder and runs its files in an
    // existing database; after it, t holds 1 and 2.
    ASSERT_TRUE(loader.RunScripts(kDatabase, "extra")) << loader.LastError();
    // Execute accepts several statements separated by semicolons: 3 is added and 1 deleted, which
    // leaves 2 and 3.
    ASSERT_TRUE(loader.Execute(kDatabase, "INSERT INTO t VALUES (3); DELETE FROM t WHERE id = 1"))
        << loader.LastError();
    EXPECT_EQ(QueryOne("SELECT GROUP_CONCAT(id ORDER BY id) FROM t"), "2,3");

    // Each of these returns false: a folder that does not exist, a duplicate key, a database name
    // with a space, and a database that does not exist.
    EXPECT_FALSE(loader.RunScripts(kDatabase, "missing"));
    EXPECT_NE(loader.LastError().find("missing"), std::string::npos) << loader.LastError();
    EXPECT_FALSE(loader.Execute(kDatabase, "INSERT INTO t VALUES (2)"));
    EXPECT_NE(loader.LastError().find("Duplicate"), std::string::npos) << loader.LastError();
    EXPECT_FALSE(loader.Execute("bad name", "SELECT 1"));
    EXPECT_FALSE(loader.RunScripts("vt_schema_loader_absent", "extra"));

    // Afterwards kDatabase has no table t but has a filled apps, so CreateDirectory rebuilds the
    // database from the directory folder alone, with directory/demo as its demo data.
    ASSERT_TRUE(loader.CreateDirectory(kDatabase, true)) << loader.LastError();
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                       "DATABASE() AND TABLE_NAME = 't'"),
              "0");
    EXPECT_EQ(QueryOne("SELECT name FROM apps"), "Vesk");
}

TEST(TSchemaLoaderNames, AcceptsOnlyPlainIdentifiers) {
    // Only letters, digits and underscores pass; the empty name, spaces, hyphens, dots, slashes,
    // backticks and semicolons are all refused.
    for (const char* good : {"vesk_demo", "Vesk2026", "a"})
        EXPECT_TRUE(TSchemaLoader::IsValidDatabaseName(good)) << good;
    for (const char* bad : {"", "vesk`; DROP DATABASE x; --", "vesk demo", "vesk-demo", "../etc"})
        EXPECT_FALSE(TSchemaLoader::IsValidDatabaseName(bad)) << bad;
}

} // namespace
} // namespace vesk
