/*
 * Builds a MySQL database from folders of .sql files. Create checks the name, connects with a
 * utf8mb4 session and multi-statement batches allowed, drops and recreates the database in cp1250,
 * then sends each schema file (and, if asked, each demo file) as one batch. RunFolder walks one
 * folder in sorted order and RunBatch sends one text and drains its results. The first failure
 * stops the run and leaves its message in lastError_. Each public call opens and closes its own
 * connection.
 */
#include "data/TSchemaLoader.h"

#include <mysql.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#ifndef VESK_DB_FOLDER
#define VESK_DB_FOLDER "db"
#endif

namespace vesk {
namespace {

// Lets unique_ptr close the connection on every return path, including after a failed connect.
struct MysqlCloser {
    void operator()(MYSQL* connection) const { mysql_close(connection); }
};
using MysqlHandle = std::unique_ptr<MYSQL, MysqlCloser>;

std::vector<std::filesystem::path> SqlFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With an error code the iterator does not throw: a missing or unreadable folder yields no
    // files, so RunFolder succeeds with nothing run.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".sql")
            files.push_back(entry.path());
    }
    // Paths sort by name, so a file named 01_tables.sql runs before 02_views.sql and later files
    // may rely on earlier ones.
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TSchemaLoader::TSchemaLoader(TConnectionParams server, std::filesystem::path dbFolder)
    : server_(std::move(server))
    , dbFolder_(std::move(dbFolder)) {}

std::filesystem::path TSchemaLoader::DefaultDbFolder() {
    if (const char* folder = std::getenv("VESK_DB_DIR"); folder && *folder)
        return folder;
    return VESK_DB_FOLDER;
}

bool TSchemaLoader::IsValidDatabaseName(const std::string& name) {
    // The name is pasted between backticks into DROP, CREATE and USE, so only 1 to 64 ASCII
    // letters, digits and underscores pass: "shop_1" passes, "my-db" and "a`b" do not.
    if (name.empty() || name.size() > 64)
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool TSchemaLoader::Create(const std::string& database, bool withDemoData) {
    if (!IsValidDatabaseName(database)) {
        lastError_ = "invalid database name: " + database;
        return false;
    }
    MysqlHandle connection(mysql_init(nullptr));
    // Set before connecting so the session uses utf8mb4 from its first statement.
    mysql_options(connection.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(connection.get(), server_.Host.c_str(), server_.User.c_str(),
                            server_.Password.c_str(), nullptr, server_.Port, nullptr,
                            CLIENT_MULTI_STATEMENTS)) {
        lastError_ = std::string("cannot connect: ") + mysql_error(connection.get());
        return false;
    }
    // All three statements go in one batch, so the schema files that follow run inside the new
    // database.
    const std::string create = "DROP DATABASE IF EXISTS `" + database + "`; CREATE DATABASE `"
                               + database + "` CHARACTER SET cp1250 COLLATE cp1250_croatian_ci; USE `"
                               + database + "`;";
    if (!RunBatch(connection.get(), create, "create database"))
        return false;
    if (!RunFolder(connection.get(), dbFolder_ / "schema"))
        return false;
    // Demo files run only after every schema file succeeded.
    return !withDemoData || RunFolder(connection.get(), dbFolder_ / "demo");
}

bool TSchemaLoader::Drop(const std::string& database) {
    if (!IsValidDatabaseName(database)) {
        lastError_ = "invalid database name: " + database;
        return false;
    }
    MysqlHandle connection(mysql_init(nullptr));
    if (!mysql_real_connect(connection.get(), server_.Host.c_str(), server_.User.c_str(),
                            server_.Password.c_str(), nullptr, server_.Port, nullptr, 0)) {
        lastError_ = std::string("cannot connect: ") + mysql_error(connection.get());
        return false;
    }
    return RunBatch(connection.get(), "DROP DATABASE IF EXISTS `" + database + "`", "drop database");
}

bool TSchemaLoader::RunFolder(void* connection, const std::filesystem::path& folder) {
    // Stops at the first failing file; its file name becomes the origin in lastError_.
    for (const auto& file : SqlFilesIn(folder)) {
        if (!RunBatch(connection, ReadFile(file), file.filename().string()))
            return false;
    }
    return true;
}

bool TSchemaLoader::RunBatch(void* handle, const std::string& sql, const std::string& origin) {
    auto* connection = static_cast<MYSQL*>(handle);
    bool failed = mysql_real_query(connection, sql.data(), sql.size()) != 0;
    // Every statement of a batch has a result to drain; a failing statement ends the batch.
    while (!failed) {
        if (MYSQL_RES* result = mysql_store_result(connection))
            mysql_free_result(result);
        // -1 means no more results, 0 another result follows, a positive value an error in a later
        // statement; results left undrained would block the connection's next query.
        const int next = mysql_next_result(connection);
        if (next < 0)
            break;
        failed = next > 0;
    }
    if (failed) {
        lastError_ = origin + ": " + mysql_error(connection);
        return false;
    }
    return true;
}

} // namespace vesk
