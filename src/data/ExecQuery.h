#pragma once

// The only way the program runs SQL: every statement is timed, logged, and repeated after a
// reconnect when the server dropped the connection outside a transaction. Never raises.

#include "data/TQuery.h"

#include <memory>
#include <string>
#include <string_view>

namespace vesk {

class TDbConnection;

/// How often a statement is repeated after the connection dropped before the call fails.
inline constexpr int kMaxServerRetries = 3;

/// A query object on `connection` with `sql`. `name` only labels the caller's intent.
[[nodiscard]] std::unique_ptr<TQuery> NewQuery(std::string_view name, TDbConnection* connection,
                                               std::string sql = {});

/// True when `sql` is opened (a result set is expected) rather than executed: it starts with
/// "SELECT" or "SHOW" in any case, exactly at its first character. With `checkSelectInto`,
/// a select into user variables ("INTO @" in the first 255 characters) is executed.
[[nodiscard]] bool OpensResultSet(std::string_view sql, bool checkSelectInto);

/// Sets the query's SQL text to `sql` (without parameter parsing) and runs it. True when the
/// statement ran, with or without rows; false (logged) when it failed or the connection is
/// unusable. A connection lost inside a transaction fails the statement without a retry.
[[nodiscard]] bool ExecQuery(TQuery* query, std::string_view sql);

/// Runs the query's SQL text with its bound parameter values. True on success; false
/// (logged) on failure, also when a parameter has no value.
[[nodiscard]] bool ExecQueryParam(TQuery* query);

} // namespace vesk
