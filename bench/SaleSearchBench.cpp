// The sale screen on a generated catalogue of 200 000 products: the in-memory product index
// answering keystrokes (1, 2, 3 and 6 letters, a number, a bar-code prefix) beside a plain
// in-memory scan, the searching list drawn after a keystroke, the index's build time and
// memory, and a scan that adds a line beside its floor, one indexed primary-key read.
// BENCH_SALE_PRODUCTS=n changes the size; BENCH_SALE_DATABASE=vt_name keeps the generated
// database under that name for later runs.

#include "PairedSamples.h"
#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "data/TSchemaLoader.h"
#include "data/TTableManager.h"
#include "documents/TDocType.h"
#include "documents/TDocument.h"
#include "platform/TSystemClock.h"
#include "pos/TProductListModel.h"
#include "pos/TfrmPosSearchProduct.h"
#include "sale/TSaleServices.h"
#include "sale/TWorkingDocument.h"
#include "stock/TProductIndex.h"
#include "stock/TProductSearch.h"
#include "stock/TStockManager.h"
#include "stock/TTableManagerStockTables.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>

#include <benchmark/benchmark.h>
#include <mysql.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Falls back to 200000 when BENCH_SALE_PRODUCTS is unset. atoi yields 0 for text that is not a
// number.
int ProductCount() {
    const char* text = std::getenv("BENCH_SALE_PRODUCTS");
    return text ? std::atoi(text) : 200000;
}

// One generated database per process, shared by every benchmark in this file.
class SaleBenchDatabase {
public:
    static SaleBenchDatabase& Instance() {
        static SaleBenchDatabase database;
        return database;
    }
    [[nodiscard]] bool Ready() const { return ready_; }
    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] const vesk::TConnectionParams& Params() const { return params_; }
    [[nodiscard]] int Products() const { return products_; }

    // A database named through BENCH_SALE_DATABASE is kept; the per-process one is dropped.
    ~SaleBenchDatabase() {
        if (keep_)
            return;
        vesk::TSchemaLoader loader(server_, vesk::TSchemaLoader::DefaultDbFolder());
        (void)loader.Drop(params_.Database);
    }

private:
    // The default name carries the process id. A name from BENCH_SALE_DATABASE is used only if it
    // starts with vt_ and passes IsValidDatabaseName.
    SaleBenchDatabase()
        : server_(vesk::test::TestServer::Database())
        , params_(server_)
        , products_(ProductCount()) {
        params_.Database = "vt_sale_bench_" + std::to_string(getpid());
        if (const char* name = std::getenv("BENCH_SALE_DATABASE");
            name && std::string_view(name).starts_with("vt_")
            && vesk::TSchemaLoader::IsValidDatabaseName(name)) {
            params_.Database = name;
            keep_ = true;
            // A kept database that already holds enough products is reused without generating it
            // again.
            if (Generated()) {
                ready_ = true;
                return;
            }
        }
        vesk::TSchemaLoader loader(server_, vesk::TSchemaLoader::DefaultDbFolder());
        // Each step runs only if the one before succeeded. On the first failure, the loader's
        // error text is kept for Prepare to report.
        ready_ = loader.Create(params_.Database, false)
                 && loader.RunScripts(params_.Database, "generate")
                 && loader.Execute(params_.Database, "CALL GenerateBenchmarkData("
                                                         + std::to_string(products_) + ", 0)")
                 && loader.Execute(params_.Database,
                                   "ANALYZE TABLE products, product_prices, product_stock");
        if (!ready_)
            error_ = loader.LastError();
    }

    // True only when the connection works and the products table has at least products_ rows, so
    // asking for a larger catalogue than is stored leads to regeneration.
    [[nodiscard]] bool Generated() const {
        vesk::TDbConnection connection(params_);
        if (!connection.Connect())
            return false;
        auto query = vesk::NewQuery("bench", &connection);
        return vesk::ExecQuery(query.get(), "Select Count(*) From products")
               && query->AsInt64(std::size_t{0}) >= products_;
    }

    vesk::TConnectionParams server_;
    vesk::TConnectionParams params_;
    int products_;
    bool keep_ = false;
    bool ready_ = false;
    std::string error_;
};

// Every benchmark calls this first. When the database is missing, it marks the run skipped and
// shows the loader's error.
bool Prepare(benchmark::State& state) {
    if (!SaleBenchDatabase::Instance().Ready()) {
        state.SkipWithError(
            ("no benchmark database: " + SaleBenchDatabase::Instance().Error()).c_str());
        return false;
    }
    return true;
}

/// The till's side, with the index built once for all benchmarks.
struct Till {
    static Till& Instance() {
        static Till till;
        return till;
    }
    // Members are built in declaration order: Connection before Ok, Clock before TableManager, and
    // Stock after Tables. Reordering the fields would hand these constructors unbuilt objects.
    Till()
        : Connection(SaleBenchDatabase::Instance().Params())
        , Ok(Connection.Connect())
        , TableManager(Connection, Clock)
        , Tables(TableManager)
        , Stock(&Connection, &Tables)
        , Search(SaleBenchDatabase::Instance().Params()) {
        const auto start = std::chrono::steady_clock::now();
        // The index is built only when the connection succeeded, and Ok records both results.
        Ok = Ok && Search.BuildNow(&Connection);
        // Times only BuildNow, not the connection or the table setup.
        BuildSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        vesk::TSaleServices::TParts parts;
        parts.Stock = &Stock;
        parts.Tables = &TableManager;
        parts.Search = &Search;
        // Services holds pointers into this Till. Services is declared last, so it is destroyed
        // before the objects it points at.
        Services = std::make_unique<vesk::TSaleServices>(std::move(parts));
    }
    vesk::TDbConnection Connection;
    bool Ok = false;
    vesk::TSystemClock Clock;
    vesk::TTableManager TableManager;
    vesk::TTableManagerStockTables Tables;
    vesk::TStockManager Stock;
    vesk::TProductSearch Search;
    std::unique_ptr<vesk::TSaleServices> Services;
    double BuildSeconds = 0;
};

// VmRSS is reported in kB after the label. atof skips the spaces and stops at " kB", and dividing
// by 1024 gives megabytes. It returns 0 when the line or file is absent.
double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

// What the operator types: 1, 2, 3 and 6 letters, a number and the start of a bar code.
const char* const kKeystrokes[] = {"a", "ar", "art", "kel 12", "15000", "2900001"};

// Every keystroke uses the same filter set and is capped at 1000 results.
vesk::TProductIndexQuery KeystrokeQuery(const std::string& text) {
    using enum vesk::TStockFilters;
    vesk::TProductIndexQuery query;
    query.Text = text;
    query.Filter = {fOnStock, fServices, fKonsigFrom, fActive, fOnlyPublic};
    query.Limit = 1000;
    return query;
}

void BM_ProductIndexBuild(benchmark::State& state) {
    if (!Prepare(state))
        return;
    // Read before the first Till::Instance call, so the growth includes the index build only when
    // no earlier benchmark has built it yet.
    const double before = ResidentMegabytes();
    Till& till = Till::Instance();
    if (!till.Ok) {
        state.SkipWithError("the index could not be built");
        return;
    }
    // The loop only fetches the index; the meaningful figures are the counters set below.
    for (auto _ : state)
        benchmark::DoNotOptimize(till.Search.Index());
    const auto index = till.Search.Index();
    state.counters["products"] = static_cast<double>(index->Size());
    state.counters["build_s"] = till.BuildSeconds;
    state.counters["index_MB"] = static_cast<double>(index->MemoryBytes()) / (1024.0 * 1024.0);
    state.counters["rss_MB"] = ResidentMegabytes();
    state.counters["rss_growth_MB"] = ResidentMegabytes() - before;
}
BENCHMARK(BM_ProductIndexBuild)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IndexKeystroke(benchmark::State& state) {
    if (!Prepare(state))
        return;
    const auto index = Till::Instance().Search.Index();
    if (!index) {
        state.SkipWithError("no index");
        return;
    }
    // DenseRange(0, 5) makes the range values 0 to 5, one for each entry of kKeystrokes.
    const std::string text = kKeystrokes[state.range(0)];
    state.SetLabel(text);
    const auto query = KeystrokeQuery(text);
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = index->Search(query).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_IndexKeystroke)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

/// The reference: every product's name and codes held as text, each tested in turn.
void BM_PlainScanKeystroke(benchmark::State& state) {
    if (!Prepare(state))
        return;
    const auto index = Till::Instance().Search.Index();
    if (!index) {
        state.SkipWithError("no index");
        return;
    }
    struct Entry {
        std::string Name;
        std::string Code;
    };
    // Copies every product's folded name and bar code before the loop, so the timed part is only
    // the search.
    std::vector<Entry> entries;
    entries.reserve(index->Size());
    for (std::uint32_t i = 0; i < index->Size(); ++i)
        entries.push_back({vesk::TProductIndex::Fold(index->Name(i)), std::string(index->EAN(i))});
    // Folded the same way as the names, so both sides are compared in one form.
    const std::string text = vesk::TProductIndex::Fold(kKeystrokes[state.range(0)]);
    state.SetLabel(text);
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const Entry& entry : entries) {
            if (entry.Name.find(text) != std::string::npos
                || entry.Code.find(text) != std::string::npos) {
                // Stops at the 1001st match, so rows reads 1001 whenever the limit is reached.
                if (++rows > 1000)
                    break;
            }
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PlainScanKeystroke)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// The offscreen platform is set before the one QApplication is built. argc and argv are static
// because QApplication keeps referring to them after construction.
QApplication& Application() {
    static int argc = 1;
    static char name[] = "vesk_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

/// From the keystroke to the list drawn: the search, the rows and the painted list.
void BM_SearchListDrawn(benchmark::State& state) {
    if (!Prepare(state))
        return;
    Application();
    Till& till = Till::Instance();
    vesk::TfrmPosSearchProduct list(nullptr, *till.Services, QString(), false, true, "", false);
    list.resize(1024, 768);
    list.show();
    const QString text = QString::fromLatin1(kKeystrokes[state.range(0)]);
    state.SetLabel(text.toStdString());
    for (auto _ : state) {
        // Each round starts from the empty field, as the first letter of a new search does.
        state.PauseTiming();
        // Clearing is left out of the timed part.
        list.Filter()->clear();
        state.ResumeTiming();
        // The timed part is setting the text and grabbing the table, which paints it into a
        // pixmap.
        list.Filter()->setText(text);
        QPixmap drawn = list.List()->grab();
        benchmark::DoNotOptimize(drawn);
    }
    // The row count left by the last round.
    state.counters["rows"] = list.Model()->rowCount();
}
BENCHMARK(BM_SearchListDrawn)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

/// A raw client session like the till's for the floor.
MYSQL* OpenRaw() {
    // Same charset and result settings as the till's session, with no client flags.
    const auto& params = SaleBenchDatabase::Instance().Params();
    MYSQL* handle = mysql_init(nullptr);
    mysql_options(handle, MYSQL_SET_CHARSET_NAME, "cp1250");
    if (!mysql_real_connect(handle, params.Host.c_str(), params.User.c_str(),
                            params.Password.c_str(), params.Database.c_str(), params.Port, nullptr,
                            0)) {
        mysql_close(handle);
        return nullptr;
    }
    mysql_query(handle, "SET character_set_results = NULL");
    return handle;
}

/// A scanned code to a new line of the working document, taken in turns with one indexed
/// primary-key read (`TPairedSamples`).
void BM_ScanToLineVsFloor(benchmark::State& state) {
    if (!Prepare(state))
        return;
    Till& till = Till::Instance();
    const auto index = till.Search.Index();
    MYSQL* handle = OpenRaw();
    if (!index || !handle) {
        state.SkipWithError("no index or no raw connection");
        return;
    }
    std::vector<std::string> codes;
    std::vector<std::string> floors;
    for (std::uint32_t i = 1; i <= 64; ++i) {
        // Spreads 64 probes over the whole index. With 200000 products, i = 1 gives position 3124
        // and i = 64 gives 199999, the last one.
        const std::uint32_t position = (index->Size() - 1) * i / 64;
        codes.emplace_back(index->EAN(position));
        floors.push_back("Select * From products Where ID = "
                         + std::to_string(index->Id(position)));
    }
    auto header = std::make_unique<vesk::TDocument>();
    // The working document is given a header with a default document type.
    header->SetDocType(std::make_unique<vesk::TDocType>());
    vesk::TWorkingDocument document(std::move(header));
    using Clock = std::chrono::steady_clock;
    vesk::bench::TPairedSamples samples;
    const auto micros = [](Clock::duration elapsed) {
        return std::chrono::duration<double, std::micro>(elapsed).count();
    };
    std::size_t i = 0;
    for (auto _ : state) {
        // The floor query and the code that is looked up come from the same i, so each pair is one
        // floor read and one scan.
        const auto& sql = floors[i % floors.size()];
        const auto start = Clock::now();
        if (mysql_real_query(handle, sql.data(), sql.size()) != 0) {
            state.SkipWithError(mysql_error(handle));
            break;
        }
        MYSQL_RES* result = mysql_store_result(handle);
        while (MYSQL_ROW row = mysql_fetch_row(result))
            benchmark::DoNotOptimize(row);
        mysql_free_result(result);
        // The floor is timed from start to middle, and the scan and line append from middle to the
        // end of the round.
        const auto middle = Clock::now();
        const auto product = till.Services->ProductByEan(codes[i % codes.size()]);
        if (!product) {
            state.SkipWithError("code not found");
            break;
        }
        // A short receipt: the line is added to a document of a few rows, as at the till.
        if (document.LineCount() >= 8)
            document.Clear();
        // The line comes from the product found by ProductByEan, with both numeric arguments set
        // to 1.
        document.Append(vesk::TWorkingDocument::LineFromProduct(*product, 1, 1));
        // Adds the floor and the scan time of this round together as one pair, in microseconds.
        samples.Add(micros(middle - start), micros(Clock::now() - middle));
        ++i;
    }
    mysql_close(handle);
    // Hands the collected pairs to state, in microseconds.
    samples.Report(state, "us");
}
BENCHMARK(BM_ScanToLineVsFloor)->Unit(benchmark::kMicrosecond);

} // namespace
