// What the variables cache and the lookup-list cache save over a trip to the server: the
// same variable read directly and from the cached "vars" list, a lookup list loaded anew and
// taken from the cache, and a tax rate from the in-memory copy.
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "platform/TSystemClock.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One demo database for the whole run, dropped when the process ends.
struct BenchTables {
    static BenchTables& Instance() {
        static BenchTables tables;
        return tables;
    }
    vesk::test::TestDatabase database{"TableManagerBench", true};
    vesk::TDbConnection connection{database.Params()};
    vesk::TSystemClock clock;
    std::unique_ptr<vesk::TTableManager> manager;
    bool ready = false;

private:
    BenchTables() {
        ready = connection.Connect();
        if (ready)
            manager = std::make_unique<vesk::TTableManager>(connection, clock);
    }
};

vesk::TTableManager* Manager(benchmark::State& state, bool cacheEnabled) {
    auto& tables = BenchTables::Instance();
    if (!tables.ready) {
        state.SkipWithError("no test database");
        return nullptr;
    }
    tables.manager->SetCacheEnabled(cacheEnabled);
    tables.manager->FlushCodeList("vars");
    tables.manager->FlushCodeList("zip_codes");
    return tables.manager.get();
}

void BM_GetVariable(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    auto* manager = Manager(state, cached);
    if (!manager)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(manager->GetVariable("DEFAULT_DOC_TYPE_POS", cached));
}
BENCHMARK(BM_GetVariable)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Load2(benchmark::State& state) {
    const bool cacheEnabled = state.range(0) != 0;
    auto* manager = Manager(state, cacheEnabled);
    if (!manager)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            manager->Load_2(vesk::TAppTableType::ttZip, "COUNTRY_ID = 705", "ID", true));
}
BENCHMARK(BM_Load2)->ArgName("cache")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GetTaxHi(benchmark::State& state) {
    auto* manager = Manager(state, false);
    if (!manager)
        return;
    const auto date = vesk::TDateTime::FromDate(2026, 6, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(manager->GetTaxHi(date));
}
BENCHMARK(BM_GetTaxHi)->Unit(benchmark::kMicrosecond);

} // namespace
