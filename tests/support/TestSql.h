#pragma once

#include "data/TConnectionParams.h"

#include <optional>
#include <string>
#include <vector>

struct st_mysql;

namespace vesk::test {

/// A raw client connection for tests that look into the database directly, without the
/// program's own query layer. Closed when the object goes.
///
/// By default the session speaks utf8mb4; with `cp1250Session` it switches to cp1250 the
/// way the till does ("Set Names cp1250"), so results arrive as cp1250 bytes.
/// Reading statements that fail record a test failure; `Exec` reports failure to the caller,
/// because some tests expect the server to refuse a statement.
class TestSql {
public:
    using Row = std::vector<std::optional<std::string>>;

    explicit TestSql(const TConnectionParams& params, bool cp1250Session = false);
    ~TestSql();
    TestSql(const TestSql&) = delete;
    TestSql& operator=(const TestSql&) = delete;

    [[nodiscard]] bool Connected() const { return connection_ != nullptr; }
    /// The server's message for the last failed statement (or connect).
    [[nodiscard]] const std::string& LastError() const { return lastError_; }

    /// Runs one or more statements (separated by ";"); results are drained. False on the
    /// first failing statement.
    [[nodiscard]] bool Exec(const std::string& sql);
    /// All rows of the (last) result; a NULL column is an empty optional.
    [[nodiscard]] std::vector<Row> Rows(const std::string& sql);
    /// The first column of the first row; empty when there is no row or the value is NULL.
    [[nodiscard]] std::optional<std::string> Value(const std::string& sql);

private:
    [[nodiscard]] bool Query(const std::string& sql, std::vector<Row>* rows);

    st_mysql* connection_ = nullptr;
    std::string lastError_;
};

} // namespace vesk::test
