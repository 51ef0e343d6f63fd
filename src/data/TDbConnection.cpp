#include "data/TDbConnection.h"

#include "log/Log.h"

#include <errmsg.h>
#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace vesk {
namespace {

/// The session set-up in one round trip, for every command and till start pays it on a LAN.
/// Read-committed: a row id drawn as "largest + 1" and drawn again after another till took
/// it must see that till's row, also inside a transaction that has read before. The
/// variable is `tx_isolation` on MariaDB before 11.1 and `transaction_isolation` elsewhere
/// (MySQL 8 dropped the old name); the version comes with the handshake, at no extra cost.
std::string SessionStatement(MYSQL* handle) {
    const std::string_view server = mysql_get_server_info(handle);
    const bool oldMariaDb = server.find("MariaDB") != std::string_view::npos
                            && mysql_get_server_version(handle) < 110100;
    return std::string("Set Names cp1250, character_set_results = NULL, Session ")
           + (oldMariaDb ? "tx_isolation" : "transaction_isolation") + " = 'READ-COMMITTED'";
}

constexpr std::string_view kPasswordMask = "********";

// Error texts of the client never carry the password today; this keeps it that way should a
// library version ever echo its connect arguments.
std::string WithoutSecret(std::string text, const std::string& secret) {
    if (secret.empty())
        return text;
    for (auto pos = text.find(secret); pos != std::string::npos;
         pos = text.find(secret, pos + kPasswordMask.size()))
        text.replace(pos, secret.size(), kPasswordMask);
    return text;
}

// The local-file callbacks of the client library. They never open a file: only the data
// of the one LoadLocalData call under way is served, so a server cannot make the till
// send it a file of its choosing.
int LocalDataInit(void** state, const char*, void* userData) {
    auto* local = static_cast<TDbConnection::TLocalData*>(userData);
    *state = local;
    if (!local->Armed)
        return 1;
    local->Position = 0;
    return 0;
}

int LocalDataRead(void* state, char* buffer, unsigned int length) {
    auto* local = static_cast<TDbConnection::TLocalData*>(state);
    const std::size_t count = std::min<std::size_t>(length, local->Data.size() - local->Position);
    std::copy_n(local->Data.data() + local->Position, count, buffer);
    local->Position += count;
    return static_cast<int>(count);
}

void LocalDataEnd(void*) {}

int LocalDataError(void*, char* message, unsigned int length) {
    std::snprintf(message, length, "%s", "local files are not served");
    return CR_UNKNOWN_ERROR;
}

} // namespace

TDbConnection::TDbConnection() = default;

TDbConnection::TDbConnection(TConnectionParams params)
    : params_(std::move(params)) {}

TDbConnection::~TDbConnection() {
    Disconnect();
}

bool TDbConnection::Connect() {
    Disconnect();
    connectFailed_ = true;
    LogMessage(TLogLevel::Info,
               "Connecting to server: " + params_.Host + ": " + std::to_string(params_.Port)
                   + ", User: " + params_.User + ", Pass: " + std::string(kPasswordMask)
                   + ", Protocol: " + params_.Protocol + ", Database: " + params_.Database);

    MYSQL* handle = mysql_init(nullptr);
    if (!handle) {
        lastErrorNumber_ = CR_OUT_OF_MEMORY;
        lastError_ = "out of memory";
        LogMessage(TLogLevel::Error, "Error connecting to database: " + lastError_);
        return false;
    }
    mysql_optionsv(handle, MYSQL_SET_CHARSET_NAME, "cp1250");
    // Reconnecting behind our back would lose an open transaction unnoticed; the query
    // helpers reconnect themselves where that is safe.
    my_bool off = 0;
    mysql_optionsv(handle, MYSQL_OPT_RECONNECT, &off);
    if (params_.Compression)
        mysql_optionsv(handle, MYSQL_OPT_COMPRESS, nullptr);
    // Lets LoadLocalData hand secrets over outside the statement text; the callbacks serve
    // nothing else.
    unsigned int localInfile = 1;
    mysql_optionsv(handle, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    mysql_set_local_infile_handler(handle, LocalDataInit, LocalDataRead, LocalDataEnd,
                                   LocalDataError, localData_.get());
    if (!params_.SslCa.empty()) {
        mysql_optionsv(handle, MYSQL_OPT_SSL_CA, params_.SslCa.c_str());
        if (!params_.SslCert.empty())
            mysql_optionsv(handle, MYSQL_OPT_SSL_CERT, params_.SslCert.c_str());
        if (!params_.SslKey.empty())
            mysql_optionsv(handle, MYSQL_OPT_SSL_KEY, params_.SslKey.c_str());
        my_bool on = 1;
        mysql_optionsv(handle, MYSQL_OPT_SSL_ENFORCE, &on);
        my_bool verify = params_.SslVerifyServerCert ? 1 : 0;
        mysql_optionsv(handle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
    }
    const char* database = params_.Database.empty() ? nullptr : params_.Database.c_str();
    if (!mysql_real_connect(handle, params_.Host.c_str(), params_.User.c_str(),
                            params_.Password.c_str(), database, params_.Port, nullptr,
                            CLIENT_MULTI_RESULTS)) {
        lastErrorNumber_ = mysql_errno(handle);
        lastError_ = WithoutSecret(mysql_error(handle), params_.Password);
        mysql_close(handle);
        LogMessage(TLogLevel::Error, "Error connecting to database: " + lastError_);
        return false;
    }
    handle_ = handle;
    connectFailed_ = false;
    lastErrorNumber_ = 0;
    lastError_.clear();
    if (!RunSessionStatement(SessionStatement(handle))) {
        Disconnect();
        connectFailed_ = true;
        return false;
    }
    if (afterConnect_)
        afterConnect_();
    return true;
}

void TDbConnection::Disconnect() {
    connectFailed_ = false;
    if (!handle_)
        return;
    mysql_close(handle_);
    handle_ = nullptr;
    // Whatever was open on the old connection is gone with it.
    if (depth_ > 0 && !transactionLost_) {
        transactionLost_ = true;
        transactionLostError_ = CR_SERVER_GONE_ERROR;
    }
}

bool TDbConnection::Ping() {
    if (!handle_)
        return false;
    if (mysql_ping(handle_) == 0)
        return true;
    TakeError();
    NoteStatementError(lastErrorNumber_);
    return false;
}

bool TDbConnection::ConnectedOrReconnected() {
    if (handle_)
        return true;
    // Inside a transaction the server has thrown the work away: the caller must roll back
    // first, or the rest would be stored in autocommit.
    if (!connectFailed_ || depth_ > 0)
        return false;
    // A server that is down refuses at once, but one that cannot be reached holds every
    // statement for the connect time-out: try once a second, not per statement.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFailedOnDemandConnect_ < std::chrono::seconds(1))
        return false;
    LogMessage(TLogLevel::Error, "Server reconnect before the statement");
    if (Connect())
        return true;
    lastFailedOnDemandConnect_ = now;
    return false;
}

bool TDbConnection::PingOrReconnect() {
    LogMessage(TLogLevel::Debug, "Pinging server...");
    if (!Ping()) {
        LogMessage(TLogLevel::Error, "Server ping failed! Reconnecting...");
        if (!Reconnect())
            return false;
    }
    LogMessage(TLogLevel::Debug, "Server ping successful.");
    return true;
}

std::uint64_t TDbConnection::ConnectionId() const {
    return handle_ ? mysql_thread_id(handle_) : 0;
}

std::string TDbConnection::ServerVersion() const {
    if (!handle_)
        return {};
    const char* version = mysql_get_server_info(handle_);
    return version ? version : "";
}

bool TDbConnection::StartTransaction() {
    if (TransactionLost() || !ConnectedOrReconnected())
        return false;
    if (depth_ == 0) {
        // Nothing is open yet, so a connection dropped since the last statement may be
        // replaced before the transaction begins.
        if (!RunControl("START TRANSACTION", "StartTransaction")) {
            if (LastErrorKind() != TDbErrorKind::ConnectionLost || !Reconnect()
                || !RunControl("START TRANSACTION", "StartTransaction"))
                return false;
        }
        depth_ = 1;
        transactionLost_ = false;
        return true;
    }
    if (!RunControl("SAVEPOINT " + SavepointName(depth_ + 1), "StartTransaction")) {
        NoteStatementError(lastErrorNumber_);
        return false;
    }
    ++depth_;
    return true;
}

bool TDbConnection::Commit() {
    if (depth_ == 0)
        return false;
    if (TransactionLost()) {
        if (--depth_ == 0)
            transactionLost_ = false;
        return false;
    }
    if (depth_ == 1) {
        depth_ = 0;
        if (RunControl("COMMIT", "Commit"))
            return true;
        // A failed commit leaves nothing we could continue; make sure the server agrees.
        if (handle_ && LastErrorKind() != TDbErrorKind::ConnectionLost)
            (void)RunControl("ROLLBACK", "Rollback");
        return false;
    }
    if (!RunControl("RELEASE SAVEPOINT " + SavepointName(depth_), "Commit")) {
        NoteStatementError(lastErrorNumber_);
        --depth_;
        return false;
    }
    --depth_;
    return true;
}

bool TDbConnection::Rollback() {
    if (depth_ == 0)
        return false;
    if (TransactionLost()) {
        if (--depth_ == 0)
            transactionLost_ = false;
        return false;
    }
    bool done = false;
    if (depth_ == 1) {
        done = RunControl("ROLLBACK", "Rollback");
    } else {
        const auto name = SavepointName(depth_);
        done = RunControl("ROLLBACK TO SAVEPOINT " + name, "Rollback")
               && RunControl("RELEASE SAVEPOINT " + name, "Rollback");
        if (!done)
            NoteStatementError(lastErrorNumber_);
    }
    if (--depth_ == 0)
        transactionLost_ = false;
    return done;
}

bool TDbConnection::LoadLocalData(std::string_view sql, std::string_view data,
                                  std::uint64_t* rows) {
    if (!handle_)
        return false;
    if (TransactionLost()) {
        lastError_ = "the transaction was already lost";
        return false;
    }
    LogMessage(1, sql);
    localData_->Data = data;
    localData_->Armed = true;
    const bool ok = mysql_real_query(handle_, sql.data(), sql.size()) == 0;
    localData_->Armed = false;
    localData_->Data = {};
    if (ok) {
        if (rows)
            *rows = mysql_affected_rows(handle_);
        return true;
    }
    TakeError();
    NoteStatementError(lastErrorNumber_);
    LogMessage(4, "(LoadLocalData) " + lastError_);
    return false;
}

void TDbConnection::NoteStatementError(unsigned errorNumber) {
    if (depth_ > 0 && !transactionLost_ && DbErrorEndsTransaction(errorNumber)) {
        transactionLost_ = true;
        transactionLostError_ = errorNumber;
    }
}

bool TDbConnection::RunControl(std::string_view sql, std::string_view operation) {
    if (!handle_)
        return false;
    LogMessage(TLogLevel::Debug, sql);
    if (mysql_real_query(handle_, sql.data(), sql.size()) == 0)
        return true;
    TakeError();
    LogMessage(TLogLevel::Error, "(" + std::string(operation) + ") " + lastError_);
    return false;
}

bool TDbConnection::RunSessionStatement(std::string_view sql) {
    LogMessage(TLogLevel::Debug, sql);
    const auto start = std::chrono::steady_clock::now();
    if (mysql_real_query(handle_, sql.data(), sql.size()) != 0) {
        TakeError();
        LogMessage(TLogLevel::Error, "(ExecQuery) " + lastError_);
        LogMessage(TLogLevel::Error, sql);
        return false;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    LogMessage(TLogLevel::Debug,
               "ExecQuery (" + std::to_string(elapsed.count()) + " ms): " + std::string(sql));
    return true;
}

void TDbConnection::TakeError() {
    lastErrorNumber_ = handle_ ? mysql_errno(handle_) : CR_SERVER_GONE_ERROR;
    lastError_ = handle_ ? WithoutSecret(mysql_error(handle_), params_.Password)
                         : std::string("Not connected");
}

std::string TDbConnection::SavepointName(int level) const {
    return "vesk_level_" + std::to_string(level);
}

} // namespace vesk
