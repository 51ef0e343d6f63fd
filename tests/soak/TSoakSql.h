#pragma once

// A plain client connection of the soak driver: it watches the tills' database from outside,
// kills their sessions and audits what they stored. It connects again whenever the server was
// restarted under it, so a fault never ends the run.

#include <optional>
#include <string>
#include <vector>

struct st_mysql;

namespace vesk::soak {

struct TSoakServer {
    std::string Host = "127.0.0.1";
    int Port = 0;
    std::string User;
    std::string Password;
    std::string Database;
};

class TSoakSql {
public:
    using Row = std::vector<std::string>;

    explicit TSoakSql(TSoakServer server);
    ~TSoakSql();
    TSoakSql(const TSoakSql&) = delete;
    TSoakSql& operator=(const TSoakSql&) = delete;

    /// Runs a statement; false (with LastError) when it failed even after one reconnect.
    [[nodiscard]] bool Exec(const std::string& sql);
    /// The rows of a query (NULL as empty text); nullopt when it failed.
    [[nodiscard]] std::optional<std::vector<Row>> Rows(const std::string& sql);
    /// The first value of the first row; nullopt when there is none or the query failed.
    [[nodiscard]] std::optional<std::string> Value(const std::string& sql);
    [[nodiscard]] const std::string& LastError() const { return lastError_; }
    [[nodiscard]] const TSoakServer& Server() const { return server_; }

private:
    bool Connect();
    bool Run(const std::string& sql, std::vector<Row>* rows);

    TSoakServer server_;
    st_mysql* connection_ = nullptr;
    std::string lastError_;
};

} // namespace vesk::soak
