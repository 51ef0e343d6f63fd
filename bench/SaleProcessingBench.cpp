// A 20-item sale through the whole save of the till: checks, one transaction, the processing
// stages (stock moved), and after the commit the fiscal registration (request built, signed,
// sent to the loopback stand-in of the tax authority, answer checked, marks stored). Next to
// it the same sale with the processing but without registration, so the difference is what
// the registration adds; BM_DocSaveVsFloor is the save without any processing.
#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "platform/TSystemClock.h"
#include "stock/TDocProcessing.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kItems = 20;

vesk::test::TestDatabase& BenchDatabase() {
    static vesk::test::TestDatabase database("SaleProcessingBench", true);
    return database;
}

void RunSales(benchmark::State& state, bool register_) {
    const auto& pki = vesk::test::TFursTestPki::Instance();
    vesk::test::TFakeFurs fake(pki);
    vesk::TDbConnection connection(BenchDatabase().Params());
    if (!pki.Ok() || !connection.Connect()) {
        state.SkipWithError("no connection or certificates");
        return;
    }
    vesk::TSystemClock clock;
    vesk::TAppSettings settings;
    settings.Session.TaxSettings = pki.Settings(fake.Url(), "https://localhost:1/none");
    vesk::TAppRoot root(settings, connection, clock);
    root.EnableDocProcessing({2, BenchDatabase().Name(), {}, {}});
    root.CreateUserManager(false);
    root.UseOperator("admin");
    if (!root.ConnectManagers()) {
        state.SkipWithError("the managers could not be made");
        return;
    }
    vesk::TDocManager& manager = *root.Documents();
    vesk::IDocEnvironment& environment = *root.DocEnvironment();
    // Without registration the processing stops at the commit's own stages.
    if (!register_)
        root.Processing()->SetFiscal(nullptr);
    std::vector<std::optional<vesk::TDocItemProduct>> products;
    for (int i = 0; i < kItems; ++i) {
        products.push_back(environment.LoadProduct(1 + i));
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto document = manager.New(1, 1);
        for (int i = 0; i < kItems; ++i) {
            document->AddSpecification(std::make_unique<vesk::TDocItem>(
                document.get(), products[static_cast<std::size_t>(i)], 1 + i % 3, 1.0, 0.0));
        }
        document->RecalcDocValues();
        document->ValuePayed = document->ValueRetailWithTax;
        state.ResumeTiming();
        if (manager.Save(document.get(), false, false) <= 0) {
            state.SkipWithError("save failed");
            return;
        }
        if (register_ && document->EOR.empty()) {
            state.SkipWithError("not registered");
            return;
        }
    }
}

void BM_SaleSaveProcessed(benchmark::State& state) {
    RunSales(state, false);
}
BENCHMARK(BM_SaleSaveProcessed)->Unit(benchmark::kMillisecond);

void BM_SaleSaveProcessedRegistered(benchmark::State& state) {
    RunSales(state, true);
}
BENCHMARK(BM_SaleSaveProcessedRegistered)->Unit(benchmark::kMillisecond);

} // namespace
