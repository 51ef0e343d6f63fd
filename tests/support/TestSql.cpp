/*
 * Opens its own client connection with the MySQL C API and runs statements on it, collecting text
 * rows when asked. Exec, Rows and Value all go through Query. Only Rows, and so Value, records a
 * test failure when a statement fails.
 */
#include "support/TestSql.h"

#include <gtest/gtest.h>
#include <mysql.h>

namespace vesk::test {

TestSql::TestSql(const TConnectionParams& params, bool cp1250Session) {
    MYSQL* connection = mysql_init(nullptr);
    mysql_options(connection, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // An empty database name connects without choosing one, which lets bare server parameters be
    // used.
    const char* database = params.Database.empty() ? nullptr : params.Database.c_str();
    if (!mysql_real_connect(connection, params.Host.c_str(), params.User.c_str(),
                            params.Password.c_str(), database, params.Port, nullptr,
                            CLIENT_MULTI_STATEMENTS)) {
        lastError_ = mysql_error(connection);
        ADD_FAILURE() << "TestSql cannot connect: " << lastError_;
        mysql_close(connection);
        return;
    }
    connection_ = connection;
    if (cp1250Session && !Exec("SET NAMES cp1250"))
        ADD_FAILURE() << "TestSql cannot switch to cp1250: " << lastError_;
}

TestSql::~TestSql() {
    if (connection_)
        mysql_close(connection_);
}

bool TestSql::Exec(const std::string& sql) {
    return Query(sql, nullptr);
}

std::vector<TestSql::Row> TestSql::Rows(const std::string& sql) {
    std::vector<Row> rows;
    if (!Query(sql, &rows))
        ADD_FAILURE() << "TestSql query failed: " << lastError_ << "\n  " << sql;
    return rows;
}

std::optional<std::string> TestSql::Value(const std::string& sql) {
    const auto rows = Rows(sql);
    if (rows.empty() || rows.front().empty())
        return std::nullopt;
    return rows.front().front();
}

bool TestSql::Query(const std::string& sql, std::vector<Row>* rows) {
    if (!connection_) {
        lastError_ = "not connected";
        return false;
    }
    lastError_.clear();
    bool failed = mysql_real_query(connection_, sql.data(), sql.size()) != 0;
    while (!failed) {
        if (MYSQL_RES* result = mysql_store_result(connection_)) {
            if (rows) {
                // Each result set clears the rows before filling them, so after several statements
                // only the last result set's rows remain.
                rows->clear();
                const unsigned columns = mysql_num_fields(result);
                while (MYSQL_ROW row = mysql_fetch_row(result)) {
                    const unsigned long* lengths = mysql_fetch_lengths(result);
                    Row values;
                    for (unsigned i = 0; i < columns; ++i) {
                        if (row[i])
                            values.emplace_back(std::string(row[i], lengths[i]));
                        else
                            values.emplace_back(std::nullopt);
                    }
                    rows->push_back(std::move(values));
                }
            }
            mysql_free_result(result);
        } else if (mysql_field_count(connection_) != 0) {
            failed = true;
            break;
        }
        // mysql_next_result returns -1 when no more results remain, 0 when another follows, and a
        // value above zero when a later statement failed.
        const int next = mysql_next_result(connection_);
        if (next < 0)
            break;
        failed = next > 0;
    }
    if (failed)
        lastError_ = mysql_error(connection_);
    return !failed;
}

} // namespace vesk::test
