// What the query object costs over the bare client library for the most common statement,
// a point select by primary key: parameter binding, cp1250 conversion, logging calls and the
// row copy, against mysql_real_query + mysql_store_result with a literal id (the floor).
#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "data/TQuery.h"
#include "support/TestServer.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <memory>
#include <string>

namespace {

// Used both to create the database and as the default schema when connecting.
constexpr const char* kDatabase = "vt_query_bench";
// Rows get ids 1 to kRows, and both benchmarks cycle their id through exactly this range.
constexpr int kRows = 1000;

// One database with one table for the whole run, dropped when the process ends.
class BenchDatabase {
public:
    // A function-local static, so it is built on the first benchmark's call and destroyed at
    // process exit, which drops the database.
    static BenchDatabase& Instance() {
        static BenchDatabase database;
        return database;
    }
    [[nodiscard]] const vesk::TConnectionParams& Params() const { return params_; }
    [[nodiscard]] bool Ready() const { return ready_; }

    // Reconnects without selecting a schema. If that connection fails, nothing is dropped.
    ~BenchDatabase() {
        if (MYSQL* handle = Open(false)) {
            mysql_query(handle, (std::string("DROP DATABASE IF EXISTS ") + kDatabase).c_str());
            mysql_close(handle);
        }
    }

private:
    // Connects without a default schema because the database does not exist yet at this point.
    BenchDatabase()
        : params_(vesk::test::TestServer::Database()) {
        MYSQL* handle = Open(false);
        if (!handle)
            return;
        // Several statements in one string. This relies on CLIENT_MULTI_STATEMENTS, which Open
        // passes. The table uses cp1250, the same charset the client asks for.
        const std::string setup = std::string("DROP DATABASE IF EXISTS ") + kDatabase
                                  + "; CREATE DATABASE " + kDatabase + " CHARACTER SET cp1250; USE "
                                  + kDatabase
                                  + "; CREATE TABLE items (ID INT PRIMARY KEY, NAME VARCHAR(60), "
                                    "PRICE DECIMAL(15,4), EAN VARCHAR(20)) ENGINE=InnoDB";
        bool ok = mysql_query(handle, setup.c_str()) == 0;
        // Each pending result of the multi-statement call must be consumed before the handle takes
        // another query, so this drains them before the INSERT.
        while (ok && mysql_next_result(handle) == 0) {
        }
        // One INSERT with kRows tuples. For example, id 2 appends ",(2, 'Izdelek št. 2', 2.2500,
        // '3831000002')".
        std::string insert = "INSERT INTO items VALUES ";
        for (int id = 1; id <= kRows; ++id) {
            insert += (id > 1 ? ",(" : "(") + std::to_string(id) + ", 'Izdelek št. "
                      + std::to_string(id) + "', " + std::to_string(id) + ".2500, '383"
                      + std::to_string(1000000 + id) + "')";
        }
        ok = ok && mysql_query(handle, insert.c_str()) == 0;
        mysql_close(handle);
        // Set only after setup, so Params() points callers at the new database. ready_ is true
        // only if both the script and the insert succeeded.
        params_.Database = kDatabase;
        ready_ = ok;
    }
    // Returns a connected handle that the caller must close, or nullptr after releasing the handle
    // when the connection fails.
    MYSQL* Open(bool withDatabase) const {
        MYSQL* handle = mysql_init(nullptr);
        mysql_options(handle, MYSQL_SET_CHARSET_NAME, "cp1250");
        if (!mysql_real_connect(handle, params_.Host.c_str(), params_.User.c_str(),
                                params_.Password.c_str(), withDatabase ? kDatabase : nullptr,
                                params_.Port, nullptr, CLIENT_MULTI_STATEMENTS)) {
            mysql_close(handle);
            return nullptr;
        }
        return handle;
    }

    vesk::TConnectionParams params_;
    bool ready_ = false;
};

// The floor: the bare client library, a literal id in the SQL text and no binding or row copy.
void BM_PointSelectRawClient(benchmark::State& state) {
    auto& database = BenchDatabase::Instance();
    if (!database.Ready()) {
        state.SkipWithError("no benchmark database");
        return;
    }
    const auto& params = database.Params();
    MYSQL* handle = mysql_init(nullptr);
    mysql_options(handle, MYSQL_SET_CHARSET_NAME, "cp1250");
    if (!mysql_real_connect(handle, params.Host.c_str(), params.User.c_str(),
                            params.Password.c_str(), kDatabase, params.Port, nullptr,
                            CLIENT_MULTI_RESULTS)) {
        state.SkipWithError(mysql_error(handle));
        mysql_close(handle);
        return;
    }
    // The same session as the till's, so only the client side differs.
    mysql_query(handle, "Set Names cp1250");
    // Asks the server to send results without converting them, as the till's session does.
    mysql_query(handle, "SET character_set_results = NULL");
    int id = 0;
    for (auto _ : state) {
        // Cycles 1, 2, …, 1000, then back to 1, because 1000 % 1000 + 1 = 1.
        id = id % kRows + 1;
        const std::string sql =
            "Select ID, NAME, PRICE, EAN From items Where ID = " + std::to_string(id);
        if (mysql_real_query(handle, sql.data(), sql.size()) != 0) {
            state.SkipWithError(mysql_error(handle));
            break;
        }
        // The whole result is fetched to the client and one row is read from it before it is
        // freed.
        MYSQL_RES* result = mysql_store_result(handle);
        MYSQL_ROW row = mysql_fetch_row(result);
        benchmark::DoNotOptimize(row);
        mysql_free_result(result);
    }
    mysql_close(handle);
}
BENCHMARK(BM_PointSelectRawClient)->Unit(benchmark::kMicrosecond);

// The same statement through TQuery with a named parameter, so binding, execution and row handling
// by the query object are all timed.
void BM_PointSelectExecQueryParam(benchmark::State& state) {
    auto& database = BenchDatabase::Instance();
    if (!database.Ready()) {
        state.SkipWithError("no benchmark database");
        return;
    }
    vesk::TDbConnection connection(database.Params());
    if (!connection.Connect()) {
        state.SkipWithError(connection.LastError().c_str());
        return;
    }
    vesk::TQuery query(&connection, "Select ID, NAME, PRICE, EAN From items Where ID = :ID");
    int id = 0;
    for (auto _ : state) {
        id = id % kRows + 1;
        // The parameter is set every round, so binding is part of each measured call.
        query.SetParam("ID", id);
        if (!vesk::ExecQueryParam(&query)) {
            state.SkipWithError(query.LastError().c_str());
            break;
        }
        // Reading NAME keeps the fetched row in use.
        benchmark::DoNotOptimize(query.AsText("NAME"));
    }
}
BENCHMARK(BM_PointSelectExecQueryParam)->Unit(benchmark::kMicrosecond);

} // namespace
