#pragma once

#include "data/TConnectionParams.h"
#include "data/TDbErrorKind.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct st_mysql;

namespace vesk {

/// The one connection to the shared database (the role of `dbMain`), over MariaDB
/// Connector/C. Used from one thread only.
///
/// Every successful connect runs, in one statement, "Set Names cp1250,
/// character_set_results = NULL", so statements travel in cp1250 and result texts come back
/// unconverted (`TQuery` converts at the boundary), and sets the session's isolation to read
/// committed, so every read sees what the other tills have committed by then.
///
/// Transactions nest: the first `StartTransaction` begins a transaction, each further one
/// opens a savepoint. When the connection is lost (or a deadlock ends the transaction) while
/// a transaction is open, the server has already rolled everything back; the connection then
/// refuses statements and commits until the caller has rolled back every level, so the rest
/// of a half-saved document can never slip through in autocommit.
class TDbConnection {
public:
    TDbConnection();
    explicit TDbConnection(TConnectionParams params);
    ~TDbConnection();
    TDbConnection(const TDbConnection&) = delete;
    TDbConnection& operator=(const TDbConnection&) = delete;

    void SetParams(TConnectionParams params) { params_ = std::move(params); }
    [[nodiscard]] const TConnectionParams& Params() const { return params_; }

    /// Closes an open connection and opens it with `Params()`, then runs the session
    /// statements and the after-connect action. False (logged) when any of that failed.
    [[nodiscard]] bool Connect();
    /// Close and open again with the same parameters.
    [[nodiscard]] bool Reconnect() { return Connect(); }
    void Disconnect();
    /// True from a successful connect until `Disconnect` or a failed reconnect. A connection
    /// the server dropped stays "connected" until a statement notices.
    [[nodiscard]] bool Connected() const { return handle_ != nullptr; }
    /// For the query helpers: true when connected; otherwise, when the last connect failed
    /// (a reconnect while the server restarted) and no transaction is open, connects again,
    /// at most once a second. A connection closed with `Disconnect` stays closed.
    [[nodiscard]] bool ConnectedOrReconnected();
    /// Asks the server whether the connection is alive (no automatic reconnect).
    [[nodiscard]] bool Ping();
    /// The 30-second keep-alive: "Pinging server...", a ping, and on failure
    /// "Server ping failed! Reconnecting..." and a reconnect. False when the connection is
    /// still unusable afterwards.
    [[nodiscard]] bool PingOrReconnect();

    /// Runs after every successful connect, after the session statements.
    void SetAfterConnect(std::function<void()> action) { afterConnect_ = std::move(action); }

    [[nodiscard]] std::uint64_t ConnectionId() const;
    [[nodiscard]] std::string ServerVersion() const;

    /// Begins a transaction, or a savepoint inside an open one. False when nothing began.
    [[nodiscard]] bool StartTransaction();
    /// Commits the innermost level (releases its savepoint when nested). False when the
    /// work did not reach the database: connection lost, transaction ended by the server.
    [[nodiscard]] bool Commit();
    /// Rolls the innermost level back. Always leaves that level; false when the server
    /// could not be told (it has then rolled back on its own).
    bool Rollback();
    [[nodiscard]] int TransactionDepth() const { return depth_; }
    /// True while a transaction level is open whose work the server has already thrown away.
    [[nodiscard]] bool TransactionLost() const { return depth_ > 0 && transactionLost_; }
    /// The error that ended the lost transaction (a lost connection or a deadlock).
    [[nodiscard]] unsigned TransactionLostError() const { return transactionLostError_; }

    /// Called by the query object after each failed statement.
    void NoteStatementError(unsigned errorNumber);

    [[nodiscard]] unsigned LastErrorNumber() const { return lastErrorNumber_; }
    [[nodiscard]] const std::string& LastError() const { return lastError_; }
    [[nodiscard]] TDbErrorKind LastErrorKind() const { return ClassifyDbError(lastErrorNumber_); }

    /// Runs `sql`, a "LOAD DATA LOCAL INFILE" statement, handing the server `data` as the
    /// file's content. The data travels in the protocol, not in the statement text, so it is
    /// in none of the server's statement logs (general, slow, error); prepared statements do
    /// not achieve that, the server logs them with their values filled in. No file is read:
    /// a request of the server for a local file at any other time is refused. False (logged,
    /// without the data) when the statement failed; `rows` gets the rows it wrote.
    [[nodiscard]] bool LoadLocalData(std::string_view sql, std::string_view data,
                                     std::uint64_t* rows = nullptr);

    /// The Connector/C handle, null when not connected. For the query object and tools.
    [[nodiscard]] st_mysql* Handle() const { return handle_; }

private:
    [[nodiscard]] bool RunControl(std::string_view sql, std::string_view operation);
    [[nodiscard]] bool RunSessionStatement(std::string_view sql);
    void TakeError();
    [[nodiscard]] std::string SavepointName(int level) const;

    TConnectionParams params_;
    st_mysql* handle_ = nullptr;
    std::function<void()> afterConnect_;
    int depth_ = 0;
    /// The last connect failed: the server was away, not closed on purpose.
    bool connectFailed_ = false;
    std::chrono::steady_clock::time_point lastFailedOnDemandConnect_{};
    bool transactionLost_ = false;
    unsigned transactionLostError_ = 0;
    unsigned lastErrorNumber_ = 0;
    std::string lastError_;

public:
    /// What a LOAD DATA LOCAL statement may read; empty and not armed between statements.
    struct TLocalData {
        std::string_view Data;
        std::size_t Position = 0;
        bool Armed = false;
    };

private:
    std::unique_ptr<TLocalData> localData_ = std::make_unique<TLocalData>();
};

} // namespace vesk
