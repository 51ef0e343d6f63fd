// Product look-ups and searches on a large generated data set (200 000 products), each next
// to its floor: the same SELECT sent straight through the client library with literal values.
// Run with BENCH_STOCK_PRODUCTS=n to use another size, and with BENCH_STOCK_DATABASE=vt_name
// to keep the generated database under that name and reuse it in later runs.
#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/ExecQuery.h"
#include "data/SqlText.h"
#include "data/TDataset.h"
#include "data/TDbConnection.h"
#include "data/TSchemaLoader.h"
#include "data/TSqlBuilder.h"
#include "data/TTableManager.h"
#include "platform/TSystemClock.h"
#include "stock/TStockDAL.h"
#include "stock/TStockItem.h"
#include "stock/TStockManager.h"
#include "stock/TTableManagerStockTables.h"
#include "support/TestServer.h"

#include <benchmark/benchmark.h>
#include <mysql.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Reads the product count from BENCH_STOCK_PRODUCTS and uses 200000 when it is unset; std::atoi
// turns text that is not a number into 0.
int ProductCount() {
    const char* text = std::getenv("BENCH_STOCK_PRODUCTS");
    return text ? std::atoi(text) : 200000;
}

// One generated database for the whole run, dropped when the process ends.
class StockBenchDatabase {
public:
    // The function-local static is built on the first call, from whichever benchmark asks first.
    // It is destroyed at process exit, which runs the drop in the destructor.
    static StockBenchDatabase& Instance() {
        static StockBenchDatabase database;
        return database;
    }
    [[nodiscard]] bool Ready() const { return ready_; }
    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] const vesk::TConnectionParams& Params() const { return params_; }
    [[nodiscard]] int Products() const { return products_; }

    // A database named through BENCH_STOCK_DATABASE stays on the server for later runs; only the
    // per-process one is dropped.
    ~StockBenchDatabase() {
        if (keep_)
            return;
        vesk::TSchemaLoader loader(server_, vesk::TSchemaLoader::DefaultDbFolder());
        (void)loader.Drop(params_.Database);
    }

private:
    StockBenchDatabase()
        : server_(vesk::test::TestServer::Database())
        , params_(server_)
        , products_(ProductCount()) {
        // The process id in the default name keeps concurrent runs against one server from sharing
        // or dropping each other's database.
        params_.Database = "vt_stock_bench_" + std::to_string(getpid());
        // An outside name is taken only if it has the "vt_" prefix and the loader accepts it;
        // otherwise the per-process name stays and nothing is kept.
        if (const char* name = std::getenv("BENCH_STOCK_DATABASE");
            name && std::string_view(name).starts_with("vt_")
            && vesk::TSchemaLoader::IsValidDatabaseName(name)) {
            params_.Database = name;
            keep_ = true;
            // The kept database is reused only when it already holds enough products. Otherwise
            // construction falls through to creating and filling it, and it is still kept
            // afterwards.
            if (Generated()) {
                ready_ = true;
                return;
            }
        }
        vesk::TSchemaLoader loader(server_, vesk::TSchemaLoader::DefaultDbFolder());
        // Each step runs only if the previous one succeeded, so the first failure ends the chain
        // and its message is the loader's last error. ANALYZE TABLE runs after the bulk fill so
        // that the query planner works from the filled tables' statistics.
        ready_ =
            loader.Create(params_.Database, false)
            && loader.RunScripts(params_.Database, "generate")
            && loader.Execute(params_.Database,
                              "CALL GenerateBenchmarkData(" + std::to_string(products_) + ", 0)")
            // The indexed copy of large-list mode, for the searches in that mode.
            && loader.RunScripts(params_.Database, "largelists/on")
            && loader.Execute(params_.Database, "ANALYZE TABLE products, product_ean, "
                                                "product_prices, product_stock, products_view");
        if (!ready_)
            error_ = loader.LastError();
    }

    // True when the kept database already holds the generated products.
    [[nodiscard]] bool Generated() const {
        vesk::TDbConnection connection(params_);
        if (!connection.Connect())
            return false;
        auto query = vesk::NewQuery("bench", &connection);
        // A count at or above the wanted size counts as generated: a kept database of 250000
        // products serves a run asking for 200000, but one of 100000 is built anew. A failed
        // connect or count also means not generated.
        return vesk::ExecQuery(query.get(), "Select Count(*) From products_view")
               && query->AsInt64(std::size_t{0}) >= products_;
    }

    // The test server's connection parameters. params_ starts as a copy of them and then gets the
    // benchmark database's name.
    vesk::TConnectionParams server_;
    vesk::TConnectionParams params_;
    int products_;
    bool keep_ = false;
    // Stays false until the creation chain or the reuse check succeeds; while it is false, Prepare
    // skips every benchmark.
    bool ready_ = false;
    std::string error_;
};

/// The till's side: connection, variables and stock manager in normal or large-list mode.
struct Till {
    // Members are initialised in declaration order, so Connection, Ok, Clock and Settings all
    // exist before Root is built from them. Moving Root above them would hand it unconstructed
    // objects.
    explicit Till(bool largeList)
        : Connection(StockBenchDatabase::Instance().Params())
        , Ok(Connection.Connect())
        , Root(Settings, Connection, Clock) {
        Ok = Root.ConnectManagers(vesk::TAppRoot::TUpTo::Stock) && Ok;
        Manager = Root.Stock();
        // The list mode is switched on the data-access object right after construction, before any
        // benchmark call goes through it.
        Manager->DAL().SetIsLargeList(largeList);
    }
    vesk::TDbConnection Connection;
    bool Ok = false;
    vesk::TSystemClock Clock;
    vesk::TAppSettings Settings;
    vesk::TAppRoot Root;
    vesk::TStockManager* Manager = nullptr; ///< the root's
};

/// A raw client session like the till's (cp1250, results unconverted).
MYSQL* OpenRaw() {
    const auto& params = StockBenchDatabase::Instance().Params();
    MYSQL* handle = mysql_init(nullptr);
    mysql_options(handle, MYSQL_SET_CHARSET_NAME, "cp1250");
    if (!mysql_real_connect(handle, params.Host.c_str(), params.User.c_str(),
                            params.Password.c_str(), params.Database.c_str(), params.Port, nullptr,
                            0)) {
        // The handle from mysql_init is closed on failure, so callers only have to check for null.
        mysql_close(handle);
        return nullptr;
    }
    // With character_set_results set to NULL, the server sends column values without converting
    // them.
    mysql_query(handle, "SET character_set_results = NULL");
    return handle;
}

// When the database could not be built, marks the benchmark skipped with the loader's message and
// returns false; callers then return at once.
bool Prepare(benchmark::State& state) {
    auto& database = StockBenchDatabase::Instance();
    if (!database.Ready()) {
        state.SkipWithError(("no benchmark database: " + database.Error()).c_str());
        return false;
    }
    return true;
}

/// Runs `sql` through the bare client and reads every row: the floor.
void RawLoop(benchmark::State& state, const std::vector<std::string>& statements) {
    MYSQL* handle = OpenRaw();
    if (!handle) {
        state.SkipWithError("raw connect failed");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // Statements are taken in turn by index modulo their count, so a list of 64 walks the
        // whole spread of sample products again and again.
        const auto& sql = statements[i++ % statements.size()];
        if (mysql_real_query(handle, sql.data(), sql.size()) != 0) {
            state.SkipWithError(mysql_error(handle));
            break;
        }
        // mysql_store_result pulls the whole result to the client, and every row is then fetched,
        // so the floor pays for both the transfer and the row walk.
        MYSQL_RES* result = mysql_store_result(handle);
        while (MYSQL_ROW row = mysql_fetch_row(result))
            benchmark::DoNotOptimize(row);
        mysql_free_result(result);
    }
    mysql_close(handle);
}

// Bar codes of generated products spread over the whole range.
std::vector<std::string> SampleEans() {
    vesk::TDbConnection connection(StockBenchDatabase::Instance().Params());
    std::vector<std::string> eans;
    if (!connection.Connect())
        return eans;
    const int products = StockBenchDatabase::Instance().Products();
    // Gives 64 IDs spaced by integer division. With 200000 products, i = 1 gives 1 + 199999 / 64 =
    // 3125 and i = 64 gives 200000. Only IDs that return a row add a bar code, so the list can
    // hold fewer than 64.
    for (int i = 1; i <= 64; ++i) {
        auto query =
            vesk::NewQuery("bench", &connection, "Select EAN From products Where ID = :ID");
        query->SetParam("ID", 1 + (products - 1) * i / 64);
        if (vesk::ExecQueryParam(query.get()) && !query->Eof())
            eans.push_back(query->AsText(std::size_t{0}));
    }
    return eans;
}

// Both %1 places get the same bar code. Union, unlike Union All, yields a product once even when
// it matches in both products and product_ean.
constexpr const char* kEanSelect =
    "Select v.* From (Select ID From products Where EAN = '%1' Union Select PROD_ID From "
    "product_ean Where EAN = '%1') As found Join view_stock v On v.ID = found.ID";

// The next search starts after the inserted text, so a replacement that itself contains `from` is
// not replaced again: Replace("a%1b%1", "%1", "x") gives "axbx".
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (auto pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

void BM_ProductByEanFloor(benchmark::State& state) {
    if (!Prepare(state))
        return;
    std::vector<std::string> statements;
    for (const auto& ean : SampleEans())
        statements.push_back(Replace(kEanSelect, "%1", ean));
    RawLoop(state, statements);
}
BENCHMARK(BM_ProductByEanFloor)->Unit(benchmark::kMicrosecond);

void BM_ProductByEan(benchmark::State& state) {
    if (!Prepare(state))
        return;
    Till till(false);
    const auto eans = SampleEans();
    std::size_t i = 0;
    for (auto _ : state) {
        auto item = till.Manager->LoadEAN(eans[i++ % eans.size()], false);
        if (!item) {
            state.SkipWithError("bar code not found");
            break;
        }
        benchmark::DoNotOptimize(item);
    }
}
BENCHMARK(BM_ProductByEan)->Unit(benchmark::kMicrosecond);

void BM_ProductByIdFloor(benchmark::State& state) {
    if (!Prepare(state))
        return;
    const int products = StockBenchDatabase::Instance().Products();
    std::vector<std::string> statements;
    for (int i = 1; i <= 64; ++i)
        statements.push_back("Select * From view_stock Where ID = "
                             + std::to_string(1 + (products - 1) * i / 64));
    RawLoop(state, statements);
}
BENCHMARK(BM_ProductByIdFloor)->Unit(benchmark::kMicrosecond);

void BM_ProductById(benchmark::State& state) {
    if (!Prepare(state))
        return;
    Till till(false);
    const int products = StockBenchDatabase::Instance().Products();
    int i = 0;
    for (auto _ : state) {
        // ++i % 64 + 1 runs 2, 3, ..., 64, 1, 2, ..., which covers the same IDs as the floor's
        // statements. With 200000 products the first pass loads 1 + 199999 * 2 / 64 = 6250.
        auto item = till.Manager->Load(1 + (products - 1) * (++i % 64 + 1) / 64);
        if (!item) {
            state.SkipWithError("product not found");
            break;
        }
        benchmark::DoNotOptimize(item);
    }
}
BENCHMARK(BM_ProductById)->Unit(benchmark::kMicrosecond);

/// The till's call and its floor taken in turns in one loop, so that the load of a shared
/// machine falls on both alike; reports the mean of each and their ratio.
template <typename Ours>
void Interleaved(benchmark::State& state, const std::vector<std::string>& floorStatements,
                 Ours&& ours) {
    MYSQL* handle = OpenRaw();
    if (!handle) {
        state.SkipWithError("raw connect failed");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration floorTime{};
    Clock::duration oursTime{};
    std::size_t i = 0;
    // Each pass times the floor statement first and then the till's call, so both meet the same
    // machine load at nearly the same moment. The benchmark's own time covers both together.
    for (auto _ : state) {
        const auto& sql = floorStatements[i % floorStatements.size()];
        const auto start = Clock::now();
        if (mysql_real_query(handle, sql.data(), sql.size()) != 0) {
            state.SkipWithError(mysql_error(handle));
            break;
        }
        MYSQL_RES* result = mysql_store_result(handle);
        while (MYSQL_ROW row = mysql_fetch_row(result))
            benchmark::DoNotOptimize(row);
        mysql_free_result(result);
        const auto middle = Clock::now();
        // ours gets the same index as the floor statement, so in both callers each pass looks up
        // the same product on both sides.
        if (!ours(i)) {
            state.SkipWithError("look-up failed");
            break;
        }
        // Both durations are added only after the till's call succeeds, so the two totals always
        // cover exactly the passes that i counts.
        oursTime += Clock::now() - middle;
        floorTime += middle - start;
        ++i;
    }
    mysql_close(handle);
    // With no completed pass, the counters are left unset rather than dividing by zero.
    if (i == 0)
        return;
    // Gives the mean per pass in microseconds: 4000 µs of floor time over 100 passes gives 40.
    const auto micros = [i](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(i);
    };
    state.counters["floor_us"] = micros(floorTime);
    state.counters["ours_us"] = micros(oursTime);
    // A till mean of 60 µs against a floor of 40 µs reports 1.5; values above 1 mean the till's
    // call is slower than the floor.
    state.counters["ratio"] = micros(oursTime) / micros(floorTime);
}

void BM_ProductByEanVsFloor(benchmark::State& state) {
    if (!Prepare(state))
        return;
    Till till(false);
    const auto eans = SampleEans();
    std::vector<std::string> statements;
    for (const auto& ean : eans)
        statements.push_back(Replace(kEanSelect, "%1", ean));
    Interleaved(state, statements, [&](std::size_t i) {
        return till.Manager->LoadEAN(eans[i % eans.size()], false) != nullptr;
    });
}
BENCHMARK(BM_ProductByEanVsFloor)->Unit(benchmark::kMicrosecond);

void BM_ProductByIdVsFloor(benchmark::State& state) {
    if (!Prepare(state))
        return;
    Till till(false);
    const int products = StockBenchDatabase::Instance().Products();
    std::vector<std::string> statements;
    for (int i = 1; i <= 64; ++i)
        statements.push_back("Select * From view_stock Where ID = "
                             + std::to_string(1 + (products - 1) * i / 64));
    Interleaved(state, statements, [&](std::size_t i) {
        // For index i, i % 64 + 1 is the same multiplier that statements[i % 64] was built with,
        // so both sides hit one product per pass.
        return till.Manager->Load(1 + (products - 1) * static_cast<int>(i % 64 + 1) / 64)
               != nullptr;
    });
}
BENCHMARK(BM_ProductByIdVsFloor)->Unit(benchmark::kMicrosecond);

// The typical searches at the till: a word, a number, a bar-code prefix.
const char* const kSearches[] = {"Artikel 15000", "15000", "2900001"};

// :P2 is replaced first with the bare text, then :P1 with the quoted pattern. For example, "NAME
// Like :P1 Or ID = :P2" with text 15000 becomes "NAME Like '%15000%' Or ID = 15000".
std::string Literal(std::string condition, const std::string& text) {
    // Placeholders: :P1 is the "%text%" pattern, :P2 the id of a numeric text.
    condition = Replace(condition, ":P2", text);
    return Replace(condition, ":P1", "'%" + text + "%'");
}

/// The search statement of the till with its values written in, for the floor.
std::string LiteralSearch(vesk::TStockDAL& dal, const std::string& text) {
    vesk::TSqlBuilder sql;
    if (dal.IsLargeList())
        return "Select * From products_view Where " + Literal(dal.SearchCondition(text, sql), text)
               + vesk::LimitClause(0);
    // In normal mode the condition matches on products, the limit applies to the matched IDs, and
    // view_stock supplies the rows. The extra derived table is needed because MySQL rejects LIMIT
    // directly inside an IN subquery.
    return "Select * From view_stock Where ID In (Select ID From (Select ID From products Where "
           + Literal(dal.ProductSearchCondition(text, sql), text) + vesk::LimitClause(0)
           + ") As found)";
}

/// The search written as one statement over the joined view, for comparison.
void BM_SearchOverViewFloor(benchmark::State& state) {
    if (!Prepare(state))
        return;
    // The till is built only to get its search condition, which is applied here to the joined view
    // instead of the products table.
    Till till(false);
    const std::string text = kSearches[state.range(0)];
    state.SetLabel(text);
    vesk::TSqlBuilder sql;
    RawLoop(state, {"Select * From view_stock Where "
                    + Literal(till.Manager->DAL().SearchCondition(text, sql), text)
                    + vesk::LimitClause(0)});
}
BENCHMARK(BM_SearchOverViewFloor)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_SearchFloor(benchmark::State& state) {
    if (!Prepare(state))
        return;
    // ArgsProduct registers all six pairs of search text and mode; a nonzero second argument
    // builds the till in large-list mode.
    Till till(state.range(1) != 0);
    const std::string text = kSearches[state.range(0)];
    state.SetLabel(text + (state.range(1) ? " (large list)" : ""));
    // The statement is built once, before the loop, for the same mode as the till, so only its
    // execution is timed.
    RawLoop(state, {LiteralSearch(till.Manager->DAL(), text)});
}
BENCHMARK(BM_SearchFloor)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state) {
    if (!Prepare(state))
        return;
    Till till(state.range(1) != 0);
    const std::string text = kSearches[state.range(0)];
    state.SetLabel(text + (state.range(1) ? " (large list)" : ""));
    // Holds the row count of the last pass, reported as a counter so the size of the result shows
    // next to its time.
    std::size_t rows = 0;
    for (auto _ : state) {
        auto list = till.Manager->DAL().View(text, true, 0, vesk::TStockOrder::None, false);
        if (!list) {
            state.SkipWithError("search failed");
            break;
        }
        rows = list->RowCount();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Search)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
