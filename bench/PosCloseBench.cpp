// The daily close over a year of sales: 100 000 receipts of which the newest 300 are still
// open (the day to close). The trial reads and computes everything; the close also books the
// row, locks the 300 receipts and their payments (undone between runs, outside the timing)
// and tells the other tills through the test broker. The floor is one SQL aggregate over the same
// day's payments and VAT breakdowns. A read is no floor for a close that must write: the write
// floor is the least a close books, committed: one UPDATE of the day's receipts and payments joined
// on the day's range and the journal row, in one transaction. BENCH_CLOSE_DATABASE=vt_name keeps
// the generated year under that name for later runs (it takes minutes to generate).
#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "data/TSchemaLoader.h"
#include "journal/TMqttPosEventSender.h"
#include "journal/TPosManager.h"
#include "messaging/TMqttManager.h"
#include "platform/TQueueDispatcher.h"
#include "platform/TSystemClock.h"
#include "support/TestServer.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr int kReceipts = 100000;
constexpr int kDayReceipts = 300;

std::filesystem::path DbFolder() {
    return std::filesystem::path(vesk::test::TestServer::SourceRoot()) / "db";
}

/// The year of receipts, with a VAT breakdown each, the newest day opened again and a close
/// booked just before it, so the next close covers exactly that day.
class CloseData {
public:
    static CloseData& Instance() {
        static CloseData data;
        return data;
    }
    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] const vesk::TConnectionParams& Params() const { return params_; }

    ~CloseData() {
        if (keep_)
            return;
        vesk::TSchemaLoader loader(server_, DbFolder());
        (void)loader.Drop(params_.Database);
    }
    CloseData(const CloseData&) = delete;
    CloseData& operator=(const CloseData&) = delete;

private:
    CloseData()
        : server_(vesk::test::TestServer::Database())
        , params_(server_) {
        params_.Database = "vt_posclosebench_" + std::to_string(getpid());
        if (const char* name = std::getenv("BENCH_CLOSE_DATABASE");
            name && std::string_view(name).starts_with("vt_")
            && vesk::TSchemaLoader::IsValidDatabaseName(name)) {
            params_.Database = name;
            keep_ = true;
            if (Generated()) {
                ok_ = Reopen();
                return;
            }
        }
        vesk::TSchemaLoader loader(server_, DbFolder());
        const std::string& database = params_.Database;
        const std::string day = std::to_string(kDayReceipts);
        ok_ = (!keep_ || loader.Drop(database)) && loader.Create(database, true)
              && loader.RunScripts(database, "generate")
              && loader.Execute(database, "CALL GenerateBenchmarkData(2000, "
                                              + std::to_string(kReceipts) + ")")
              && loader.Execute(
                  database,
                  "INSERT INTO doc_tax (HEADER_ID, RATE_LO, RATE_HI, BASE_NO, BASE_LO, BASE_HI, "
                  "TAX_LO, TAX_HI) SELECT HEADER_ID, 9.5, 22, SUM(IF(TAX = 0, QTY * "
                  "PRICE_RETAIL, 0)), SUM(IF(TAX = 9.5, QTY * PRICE_RETAIL, 0)), SUM(IF(TAX = 22, "
                  "QTY * PRICE_RETAIL, 0)), SUM(IF(TAX = 9.5, ROUND(QTY * PRICE_RETAIL * 0.095, "
                  "2), 0)), SUM(IF(TAX = 22, ROUND(QTY * PRICE_RETAIL * 0.22, 2), 0)) FROM "
                  "doc_items i WHERE NOT EXISTS (SELECT 1 FROM doc_tax x WHERE x.HEADER_ID = "
                  "i.HEADER_ID) GROUP BY HEADER_ID")
              && loader.Execute(database, "CREATE TABLE bench_day AS SELECT ID FROM doc_headers "
                                          "ORDER BY DOC_TIME DESC, ID DESC LIMIT "
                                              + day)
              && loader.Execute(database,
                                "INSERT INTO pos_log (ID, BOOK_TYPE, BOOK_ID, DATE_ENTRY, "
                                "`USER`, VALUE_TOTAL, VALUE_CASH, NOTES) SELECT 1, 'BP', 1, "
                                "MAX(DOC_TIME), 'blagajna', 1, 1, 'Dnevni inkaso' FROM "
                                "doc_headers WHERE ID NOT IN (SELECT ID FROM bench_day)");
        ok_ = ok_ && Reopen();
    }

    /// A kept database is used again when its generation finished: the day table is the
    /// last thing made, the journal's first row the very last.
    [[nodiscard]] bool Generated() const {
        vesk::TDbConnection connection(params_);
        if (!connection.Connect())
            return false;
        auto query = vesk::NewQuery("bench", &connection);
        return vesk::ExecQuery(query.get(),
                               "SELECT (SELECT COUNT(*) FROM bench_day) AS D, (SELECT COUNT(*) "
                               "FROM pos_log WHERE ID = 1) AS L, (SELECT COUNT(*) FROM "
                               "doc_headers) AS H")
               && query->AsInt64("D") == kDayReceipts && query->AsInt64("L") == 1
               && query->AsInt64("H") >= kReceipts;
    }

public:
    /// Opens the day again and forgets its close: receipts and payments unlocked, rows of
    /// later closes gone.
    bool Reopen() {
        vesk::TSchemaLoader loader(server_, DbFolder());
        // Joined from the day's 300 ids: "IN (SELECT ...)" made the server scan the year
        // once per receipt (seconds per run, all of it load beside the timed close).
        return loader.Execute(params_.Database,
                              "UPDATE bench_day d JOIN doc_headers h ON h.ID = d.ID SET h.STATUS "
                              "= 4, h.LOCKED = '0'")
               && loader.Execute(params_.Database,
                                 "UPDATE bench_day d JOIN payments p ON p.LINK = d.ID SET "
                                 "p.STATUS = 4")
               && loader.Execute(params_.Database, "DELETE FROM pos_log WHERE ID > 1");
    }

private:
    vesk::TConnectionParams server_;
    vesk::TConnectionParams params_;
    bool keep_ = false;
    bool ok_ = false;
};

/// A till on its own connection, its managers made by the composition root.
struct CloseTill {
    explicit CloseTill(const vesk::TConnectionParams& params)
        : connection(params)
        , root(settings, connection, clock) {
        ok = connection.Connect();
        root.CreateUserManager(false);
        root.UseOperator("blagajna");
        ok = root.ConnectManagers(vesk::TAppRoot::TUpTo::Pos) && ok;
        pos = root.Pos();
    }
    vesk::TSystemClock clock;
    vesk::TAppSettings settings;
    vesk::TDbConnection connection;
    vesk::TAppRoot root;
    vesk::TPosManager* pos = nullptr; ///< the root's
    bool ok = false;
};

/// The close tells the other tills through the test broker, as a till does.
struct CloseBroker {
    explicit CloseBroker(const std::string& database)
        : manager(Settings(database), vesk::TMqttManager::MakeClientId("vesk_bench", "close"),
                  dispatcher)
        , sender(manager) {
        if (!manager.Start())
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!manager.IsConnected() && std::chrono::steady_clock::now() < deadline) {
            dispatcher.RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        dispatcher.RunPending();
    }
    ~CloseBroker() { manager.Stop(); }
    CloseBroker(const CloseBroker&) = delete;
    CloseBroker& operator=(const CloseBroker&) = delete;

    static vesk::TMqttSettings Settings(const std::string& database) {
        vesk::TMqttSettings settings;
        // The database's topic, as the tills of the shop use.
        settings.Subscriptions = {vesk::TMqttManager::DatabaseTopic(database)};
        settings.Host = vesk::test::TestServer::MqttHost();
        settings.Port = static_cast<unsigned>(vesk::test::TestServer::MqttPort());
        settings.Username = "vesk_bench";
        return settings;
    }

    vesk::TQueueDispatcher dispatcher;
    vesk::TMqttManager manager;
    vesk::TMqttPosEventSender sender;
};

void BM_PosCloseTrial(benchmark::State& state) {
    auto& data = CloseData::Instance();
    CloseTill till(data.Params());
    if (!data.Ok() || !till.ok) {
        state.SkipWithError("no data");
        return;
    }
    std::size_t payments = 0;
    for (auto _ : state) {
        auto log = till.pos->PerformFinish({"blagajna", "Blagajna"}, {}, {}, {}, {}, true);
        payments = log->CalcLog.size();
        benchmark::DoNotOptimize(log->Total);
    }
    state.counters["payments"] = static_cast<double>(payments);
}

void BM_PosClose(benchmark::State& state) {
    auto& data = CloseData::Instance();
    CloseTill till(data.Params());
    if (!data.Ok() || !till.ok) {
        state.SkipWithError("no data");
        return;
    }
    CloseBroker broker(data.Params().Database);
    if (!broker.manager.IsConnected()) {
        state.SkipWithError("no broker");
        return;
    }
    till.pos->SetEventSender(&broker.sender);
    const char* failure = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        broker.dispatcher.RunPending();
        if (!data.Reopen()) {
            failure = "reopen failed";
            break;
        }
        state.ResumeTiming();
        auto log = till.pos->PerformFinish({"blagajna", "Blagajna"}, {}, {}, {}, {}, false);
        if (log->Id == 0 || log->CalcLog.size() != kDayReceipts) {
            failure = "the close did not book the day";
            break;
        }
    }
    // The broker goes before the till: the till must not keep its sender.
    till.pos->SetEventSender(nullptr);
    if (failure != nullptr)
        state.SkipWithError(failure);
}

void BM_PosCloseFloor(benchmark::State& state) {
    auto& data = CloseData::Instance();
    vesk::TDbConnection connection(data.Params());
    if (!data.Ok() || !connection.Connect() || !data.Reopen()) {
        state.SkipWithError("no data");
        return;
    }
    auto query = vesk::NewQuery(
        "CloseFloor", &connection,
        "SELECT m.PARAMS, SUM(p.PAYMENT_VALUE) AS V, SUM(x.BASE_LO * p.PAYMENT_VALUE / "
        "h.SUM_RETAILTAX) AS BL, SUM(x.TAX_LO * p.PAYMENT_VALUE / h.SUM_RETAILTAX) AS TL, "
        "SUM(x.BASE_HI * p.PAYMENT_VALUE / h.SUM_RETAILTAX) AS BH, SUM(x.TAX_HI * "
        "p.PAYMENT_VALUE / h.SUM_RETAILTAX) AS TH, SUM(x.BASE_NO) AS BN FROM payments p JOIN "
        "doc_headers h ON h.ID = p.LINK JOIN doc_tax x ON x.HEADER_ID = h.ID JOIN type_payment m "
        "ON m.ID = p.PAYMENT_MODE WHERE p.DATE_PAYMENT >= (SELECT MAX(DATE_ENTRY) FROM pos_log) "
        "AND p.STATUS <> 5 AND h.LOCKED <> '1' AND m.PARAMS IN ('CASH', 'CREDIT_CARD') GROUP BY "
        "m.PARAMS");
    for (auto _ : state) {
        if (!vesk::ExecQueryParam(query.get())) {
            state.SkipWithError("query failed");
            return;
        }
        benchmark::DoNotOptimize(query->RowCount());
    }
}

void BM_PosCloseWriteFloor(benchmark::State& state) {
    auto& data = CloseData::Instance();
    vesk::TDbConnection connection(data.Params());
    if (!data.Ok() || !connection.Connect()) {
        state.SkipWithError("no data");
        return;
    }
    auto day = vesk::NewQuery("CloseWriteFloorDay", &connection);
    if (!vesk::ExecQuery(day.get(), "SELECT DATE_ENTRY FROM pos_log WHERE ID = 1") || day->Eof()) {
        state.SkipWithError("no day");
        return;
    }
    const std::string from = day->AsText("DATE_ENTRY");
    auto lock = vesk::NewQuery(
        "CloseWriteFloorLock", &connection,
        "UPDATE payments p JOIN doc_headers h ON h.ID = p.LINK SET p.STATUS = 5, h.STATUS = 5, "
        "h.LOCKED = '1' WHERE p.DATE_PAYMENT >= :F AND p.STATUS <> 5 AND h.LOCKED <> '1'");
    auto row = vesk::NewQuery(
        "CloseWriteFloorRow", &connection,
        "INSERT INTO pos_log (ID, BOOK_TYPE, BOOK_ID, DATE_ENTRY, `USER`, VALUE_TOTAL, "
        "VALUE_CASH, NOTES) VALUES (2, 'BP', 2, NOW(), 'blagajna', 1, 1, 'Dnevni inkaso')");
    for (auto _ : state) {
        state.PauseTiming();
        if (!data.Reopen()) {
            state.SkipWithError("reopen failed");
            return;
        }
        state.ResumeTiming();
        lock->ClearParams();
        lock->SetParam("F", from);
        if (!connection.StartTransaction() || !vesk::ExecQueryParam(lock.get())
            || lock->AffectedRows() != 2 * kDayReceipts || !vesk::ExecQueryParam(row.get())
            || !connection.Commit()) {
            state.SkipWithError("the write floor failed");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_PosCloseFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosCloseTrial)->Unit(benchmark::kMillisecond);
// Each run first opens the day again, outside the timing; a fixed number of runs keeps the
// reopening from dominating the wall time.
BENCHMARK(BM_PosClose)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PosCloseWriteFloor)->Unit(benchmark::kMillisecond)->Iterations(20);
