// A sale finished as the till finishes it: the payments (10,00 € by card, the rest in cash),
// the save with the processing stages and the registration with the loopback stand-in of the
// tax authority, then the partner payments. With 1, 20 and 200 items, to see how it grows.
// BM_SaleSaveProcessedRegistered (same sale, save and registration only) is the floor.
#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "platform/TSystemClock.h"
#include "sale/TCheckoutServices.h"
#include "sale/TPaymentPlan.h"
#include "sale/TSaleCheckout.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

// Products are loaded by ids 1 to 90 and items cycle through them, so with 200 items, item 95
// takes index 5, which is product id 6.
constexpr int kDemoProducts = 90;

// A function-local static, so the test database is made on the first call and shared by every run
// of this benchmark in the process.
vesk::test::TestDatabase& BenchDatabase() {
    static vesk::test::TestDatabase database("CheckoutBench", true);
    return database;
}

void BM_SaleFinished(benchmark::State& state) {
    const auto items = static_cast<int>(state.range(0));
    const auto& pki = vesk::test::TFursTestPki::Instance();
    vesk::test::TFakeFurs fake(pki);
    vesk::TDbConnection connection(BenchDatabase().Params());
    // Both the test certificates and the connection are checked before any manager is made; if
    // either fails, the run is skipped instead of timed.
    if (!pki.Ok() || !connection.Connect()) {
        state.SkipWithError("no connection or certificates");
        return;
    }
    vesk::TSystemClock clock;
    vesk::TAppSettings settings;
    settings.OwnerId = 2;
    // The fake's URL goes into the tax settings, so registration is answered by the fake made
    // above, which lives until the function returns.
    settings.Session.TaxSettings = pki.Settings(fake.Url(), "https://localhost:1/none");
    vesk::TAppRoot root(settings, connection, clock);
    root.EnableDocProcessing({2, BenchDatabase().Name(), {}, {}});
    root.CreateUserManager(false);
    root.UseOperator("admin");
    if (!root.ConnectManagers()) {
        state.SkipWithError("the managers could not be made");
        return;
    }
    vesk::TDocManager& documents = *root.Documents();
    vesk::IDocEnvironment& environment = *root.DocEnvironment();

    // The services get raw pointers to the root's managers and to these settings, all living in
    // this function, so they stay valid for the whole loop. The operator callback names the same
    // operator as UseOperator.
    vesk::TCheckoutServices::TParts parts;
    parts.Documents = &documents;
    parts.Tables = root.Tables();
    parts.Partners = root.Partners();
    parts.Payments = root.Payments();
    parts.Settings = &settings;
    parts.Operator = [] { return std::string("admin"); };
    vesk::TCheckoutServices services(std::move(parts));
    vesk::TCheckoutSettings checkoutSettings;
    checkoutSettings.DefaultPaymentType = 1;

    std::vector<std::optional<vesk::TDocItemProduct>> products;
    for (int i = 0; i < kDemoProducts; ++i)
        products.push_back(environment.LoadProduct(1 + i));
    for (auto _ : state) {
        // Building the document, its items, totals, plan and checkout is paused, so only Finish is
        // timed.
        state.PauseTiming();
        auto document = documents.New(1, 1);
        for (int i = 0; i < items; ++i)
            (void)document->AddSpecification(std::make_unique<vesk::TDocItem>(
                document.get(), products[static_cast<std::size_t>(i % kDemoProducts)], 1 + i % 3,
                1.0, 0.0));
        document->RecalcDocValues();
        vesk::TPaymentPlan plan(*vesk::TPaymentPlan::Parse("2:10.00,1"), std::nullopt);
        vesk::TSaleCheckout checkout(services, plan, checkoutSettings);
        state.ResumeTiming();
        const auto result = checkout.Finish(*document, false);
        // A round counts only if the sale was saved and got an EOR; otherwise the whole benchmark
        // is skipped.
        if (!result.Saved() || document->EOR.empty()) {
            state.SkipWithError("the sale was not saved and registered");
            return;
        }
    }
}
BENCHMARK(BM_SaleFinished)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
