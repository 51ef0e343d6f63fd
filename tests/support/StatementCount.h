#pragma once

// How many statements a connection's session has sent, as the server counts them.

#include "data/TDbConnection.h"

#include <mysql.h>

#include <cstdlib>

namespace vesk::test {

/// Counts the statements a connection sends, as the server counts them ("Questions"),
/// leaving out the questions the counter itself asks.
class TStatementCounter {
public:
    explicit TStatementCounter(TDbConnection& connection)
        : connection_(connection) {}

    /// Statements sent so far in the session; -1 when the server could not be asked.
    [[nodiscard]] long long Count() {
        MYSQL* handle = connection_.Handle();
        if (!handle || mysql_query(handle, "SHOW SESSION STATUS LIKE 'Questions'") != 0)
            return -1;
        ++asked_;
        MYSQL_RES* result = mysql_store_result(handle);
        if (!result)
            return -1;
        long long count = -1;
        if (MYSQL_ROW row = mysql_fetch_row(result); row && row[1])
            count = std::atoll(row[1]) - asked_;
        mysql_free_result(result);
        return count;
    }

private:
    TDbConnection& connection_;
    long long asked_ = 0;
};

} // namespace vesk::test
