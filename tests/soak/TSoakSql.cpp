/*
 * Wraps one MySQL client connection that is opened on first use and opened again after the server
 * drops it. Run does the work for Exec, Rows and Value. It connects when needed, sends the text as
 * is, and on a lost connection closes the handle and tries once more. Any other error returns
 * false at once, with LastError set.
 */
#include "soak/TSoakSql.h"

#include <mysql.h>

#include <utility>

namespace vesk::soak {

TSoakSql::TSoakSql(TSoakServer server)
    : server_(std::move(server)) {}

TSoakSql::~TSoakSql() {
    if (connection_)
        mysql_close(connection_);
}

// Each call starts from a fresh handle; on failure the handle is closed and left null so the next
// Run connects again. The 5-second limits bound both connecting and each read.
bool TSoakSql::Connect() {
    if (connection_)
        mysql_close(connection_);
    connection_ = mysql_init(nullptr);
    mysql_options(connection_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    unsigned timeout = 5;
    mysql_options(connection_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(connection_, MYSQL_OPT_READ_TIMEOUT, &timeout);
    // An empty name connects without selecting a database.
    const char* database = server_.Database.empty() ? nullptr : server_.Database.c_str();
    if (!mysql_real_connect(connection_, server_.Host.c_str(), server_.User.c_str(),
                            server_.Password.c_str(), database, server_.Port, nullptr, 0)) {
        lastError_ = mysql_error(connection_);
        mysql_close(connection_);
        connection_ = nullptr;
        return false;
    }
    return true;
}

bool TSoakSql::Run(const std::string& sql, std::vector<Row>* rows) {
    // Two passes allow one reconnect, and a failed Connect uses up a pass.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connection_ && !Connect())
            continue;
        if (mysql_real_query(connection_, sql.data(), sql.size()) != 0) {
            lastError_ = mysql_error(connection_);
            const unsigned code = mysql_errno(connection_);
            // Only a lost connection is worth a second try; anything else is the answer.
            if (code != 2006 && code != 2013 && code != 1927 && code != 1053)
                return false;
            mysql_close(connection_);
            connection_ = nullptr;
            continue;
        }
        MYSQL_RES* result = mysql_store_result(connection_);
        // Values are copied as text with NULL as empty; a statement with no result set leaves rows
        // untouched.
        if (rows && result) {
            rows->clear();
            const unsigned columns = mysql_num_fields(result);
            while (MYSQL_ROW row = mysql_fetch_row(result)) {
                Row values;
                for (unsigned i = 0; i < columns; ++i)
                    values.emplace_back(row[i] ? row[i] : "");
                rows->push_back(std::move(values));
            }
        }
        if (result)
            mysql_free_result(result);
        return true;
    }
    return false;
}

bool TSoakSql::Exec(const std::string& sql) {
    return Run(sql, nullptr);
}

std::optional<std::vector<TSoakSql::Row>> TSoakSql::Rows(const std::string& sql) {
    std::vector<Row> rows;
    if (!Run(sql, &rows))
        return std::nullopt;
    return rows;
}

std::optional<std::string> TSoakSql::Value(const std::string& sql) {
    const auto rows = Rows(sql);
    // No row, or a row without columns, is treated like a failed query.
    if (!rows || rows->empty() || rows->front().empty())
        return std::nullopt;
    return rows->front().front();
}

} // namespace vesk::soak
