// The daily close over a year of sales: 100 000 receipts of which the newest 300 are still
// open (the day to close). The trial reads and computes everything; the close also books the
// row and locks the 300 receipts and their payments (undone between runs, outside the
// timing). The floor is one SQL aggregate over the same day's payments and VAT breakdowns.
#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "data/TSchemaLoader.h"
#include "journal/TPosManager.h"
#include "platform/TSystemClock.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kReceipts = 100000;
constexpr int kDayReceipts = 300;

/// The year of receipts, with a VAT breakdown each, the newest day opened again and a close
/// booked just before it, so the next close covers exactly that day.
class CloseData {
public:
    static CloseData& Instance() {
        static CloseData data;
        return data;
    }
    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] const vesk::TConnectionParams& Params() const { return database_.Params(); }

private:
    CloseData()
        : database_("PosCloseBench", true) {
        vesk::TSchemaLoader loader(database_.Params(), vesk::TSchemaLoader::DefaultDbFolder());
        const std::string day = std::to_string(kDayReceipts);
        ok_ = loader.RunScripts(database_.Params().Database, "generate")
              && loader.Execute(database_.Params().Database, "CALL GenerateBenchmarkData(2000, "
                                                                 + std::to_string(kReceipts) + ")")
              && loader.Execute(
                  database_.Params().Database,
                  "INSERT INTO doc_tax (HEADER_ID, RATE_LO, RATE_HI, BASE_NO, BASE_LO, BASE_HI, "
                  "TAX_LO, TAX_HI) SELECT HEADER_ID, 9.5, 22, SUM(IF(TAX = 0, QTY * "
                  "PRICE_RETAIL, 0)), SUM(IF(TAX = 9.5, QTY * PRICE_RETAIL, 0)), SUM(IF(TAX = 22, "
                  "QTY * PRICE_RETAIL, 0)), SUM(IF(TAX = 9.5, ROUND(QTY * PRICE_RETAIL * 0.095, "
                  "2), 0)), SUM(IF(TAX = 22, ROUND(QTY * PRICE_RETAIL * 0.22, 2), 0)) FROM "
                  "doc_items i WHERE NOT EXISTS (SELECT 1 FROM doc_tax x WHERE x.HEADER_ID = "
                  "i.HEADER_ID) GROUP BY HEADER_ID")
              && loader.Execute(database_.Params().Database,
                                "CREATE TABLE bench_day AS SELECT ID FROM doc_headers ORDER BY "
                                "DOC_TIME DESC, ID DESC LIMIT "
                                    + day)
              && loader.Execute(database_.Params().Database,
                                "INSERT INTO pos_log (ID, BOOK_TYPE, BOOK_ID, DATE_ENTRY, "
                                "`USER`, VALUE_TOTAL, VALUE_CASH, NOTES) SELECT 1, 'BP', 1, "
                                "MAX(DOC_TIME), 'blagajna', 1, 1, 'Dnevni inkaso' FROM "
                                "doc_headers WHERE ID NOT IN (SELECT ID FROM bench_day)");
        ok_ = ok_ && Reopen();
    }

public:
    /// Opens the day again and forgets its close: receipts and payments unlocked, rows of
    /// later closes gone.
    bool Reopen() {
        vesk::TSchemaLoader loader(database_.Params(), vesk::TSchemaLoader::DefaultDbFolder());
        return loader.Execute(database_.Params().Database,
                              "UPDATE doc_headers SET STATUS = 4, LOCKED = '0' WHERE ID IN "
                              "(SELECT ID FROM bench_day)")
               && loader.Execute(database_.Params().Database,
                                 "UPDATE payments SET STATUS = 4 WHERE LINK IN (SELECT ID FROM "
                                 "bench_day)")
               && loader.Execute(database_.Params().Database, "DELETE FROM pos_log WHERE ID > 1");
    }

private:
    vesk::test::TestDatabase database_;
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
    for (auto _ : state) {
        state.PauseTiming();
        if (!data.Reopen()) {
            state.SkipWithError("reopen failed");
            return;
        }
        state.ResumeTiming();
        auto log = till.pos->PerformFinish({"blagajna", "Blagajna"}, {}, {}, {}, {}, false);
        if (log->Id == 0 || log->CalcLog.size() != kDayReceipts) {
            state.SkipWithError("the close did not book the day");
            return;
        }
    }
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

} // namespace

BENCHMARK(BM_PosCloseFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosCloseTrial)->Unit(benchmark::kMillisecond);
// Each run first opens the day again (outside the timing, but slow), so only a few runs.
BENCHMARK(BM_PosClose)->Unit(benchmark::kMillisecond)->Iterations(3);
