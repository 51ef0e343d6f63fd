// What one fresh database costs: every database test suite pays this once.
#include "data/TSchemaLoader.h"
#include "support/TestServer.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Each round builds vb_schema_load again. The database is dropped only once, after the loop.
void BM_CreateDatabaseFromSchema(benchmark::State& state) {
    auto server = vesk::test::TestServer::Database();
    vesk::TSchemaLoader loader(server,
                               std::filesystem::path(vesk::test::TestServer::SourceRoot()) / "db");
    // Argument 0 creates the schema alone, and 1 adds the demo data.
    const bool withDemoData = state.range(0) != 0;
    for (auto _ : state) {
        if (!loader.Create("vb_schema_load", withDemoData)) {
            state.SkipWithError(loader.LastError().c_str());
            break;
        }
    }
    (void)loader.Drop("vb_schema_load");
}
// Both variants are reported under the name demo with their argument.
BENCHMARK(BM_CreateDatabaseFromSchema)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"demo"})
    ->Unit(benchmark::kMillisecond);

} // namespace
