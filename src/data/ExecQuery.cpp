#include "data/ExecQuery.h"

#include "data/TDbConnection.h"
#include "log/Log.h"

#include <chrono>
#include <thread>

namespace vesk {
namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(200);

bool StartsWithUpper(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) != static_cast<unsigned char>(prefix[i]))
            return false;
    }
    return true;
}

bool ContainsUpper(std::string_view text, std::string_view what) {
    for (std::size_t i = 0; i + what.size() <= text.size(); ++i) {
        if (StartsWithUpper(text.substr(i), what))
            return true;
    }
    return false;
}

std::string Elapsed(std::chrono::steady_clock::time_point start) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count());
}

// A connection whose reconnect failed while the server restarted comes back here, at the
// next statement, rather than staying dead until the keep-alive timer finds it.
bool Usable(const TQuery* query) {
    return query && query->Connection() && query->Connection()->ConnectedOrReconnected();
}

// Whether a failure may be repeated on a new connection: only a dropped connection, and
// only while no transaction is open (the server has rolled it back; repeating the statement
// in autocommit would store half of the work).
bool MayRetry(const TQuery& query, int attempt) {
    return query.LastErrorKind() == TDbErrorKind::ConnectionLost
           && query.Connection()->TransactionDepth() == 0 && attempt < kMaxServerRetries;
}

// Reconnects after the pause; false when the connection is still unusable.
bool ReconnectForRetry(TQuery& query) {
    (void)query.Connection()->Reconnect();
    std::this_thread::sleep_for(kRetryPause);
    return query.Connection()->Connected();
}

} // namespace

std::unique_ptr<TQuery> NewQuery(std::string_view /*name*/, TDbConnection* connection,
                                 std::string sql) {
    return std::make_unique<TQuery>(connection, std::move(sql));
}

bool OpensResultSet(std::string_view sql, bool checkSelectInto) {
    if (!StartsWithUpper(sql, "SELECT") && !StartsWithUpper(sql, "SHOW"))
        return false;
    return !(checkSelectInto && ContainsUpper(sql.substr(0, 255), "INTO @"));
}

bool ExecQuery(TQuery* query, std::string_view text) {
    if (!Usable(query))
        return false;
    // The text may be the query's own (ExecQuery(q, q->Sql())): copy it before SetSql
    // replaces what it points into.
    const std::string sql(text);
    query->Close();
    query->SetSql(sql);
    const bool open = OpensResultSet(sql, true);
    // The trace of every statement is put together only when someone reads it.
    const bool trace = LogEnabled(TLogLevel::Debug);
    for (int attempt = 0;; ++attempt) {
        if (trace)
            LogMessage(TLogLevel::Debug, sql);
        const auto start = std::chrono::steady_clock::now();
        if (query->Run(false, open)) {
            if (trace)
                LogMessage(TLogLevel::Debug, "ExecQuery (" + Elapsed(start) + " ms): " + sql);
            return true;
        }
        if (open && query->LastErrorNumber() == TQuery::kNoResultSetErrorNumber) {
            LogMessage(TLogLevel::Error, "(ExecQuery) Query has no result.");
            return true;
        }
        if (MayRetry(*query, attempt)) {
            LogMessage(TLogLevel::Error, "Server retry: " + query->LastError());
            if (!ReconnectForRetry(*query))
                return false;
            continue;
        }
        LogMessage(TLogLevel::Error, "(ExecQuery) " + query->LastError());
        LogMessage(TLogLevel::Error, sql);
        return false;
    }
}

bool ExecQueryParam(TQuery* query) {
    if (!Usable(query))
        return false;
    query->Close();
    const std::string& sql = query->Sql();
    if (sql.empty()) {
        LogMessage(TLogLevel::Error, "(ExecQueryParam) No SQL text!");
        LogMessage(TLogLevel::Error, sql);
        return false;
    }
    const bool open = OpensResultSet(sql, false);
    const bool trace = LogEnabled(TLogLevel::Debug);
    for (int attempt = 0;; ++attempt) {
        if (trace)
            LogMessage(TLogLevel::Debug, sql);
        const auto start = std::chrono::steady_clock::now();
        if (query->Run(true, open)) {
            if (trace)
                LogMessage(TLogLevel::Debug,
                           "ExecQueryParam SQL (" + Elapsed(start) + " ms): " + sql);
            return true;
        }
        if (MayRetry(*query, attempt)) {
            const auto& error = query->LastError();
            LogMessage(TLogLevel::Error, "Server retry (" + error + "): " + error);
            if (!ReconnectForRetry(*query))
                return false;
            continue;
        }
        LogMessage(TLogLevel::Error, "(ExecQueryParam) " + query->LastError());
        LogMessage(TLogLevel::Error, sql);
        return false;
    }
}

} // namespace vesk
