// A sale finished as the till finishes it: the payments (10,00 € by card, the rest in cash),
// the save with the processing stages and the registration with the loopback stand-in of the
// tax authority, then the partner payments. With 1, 20 and 200 items, to see how it grows.
// BM_SaleSaveProcessedRegistered (same sale, save and registration only) is the floor.
#include "config/TAppSettings.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/TDbDocEnvironment.h"
#include "documents/TDocManager.h"
#include "fiscal/TDavBlag.h"
#include "fiscal/TFursResender.h"
#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "partners/TDocManagerPaymentDocuments.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentManager.h"
#include "platform/TSystemClock.h"
#include "sale/TCheckoutServices.h"
#include "sale/TPaymentPlan.h"
#include "sale/TSaleCheckout.h"
#include "stock/TDocProcessing.h"
#include "stock/TStockManager.h"
#include "stock/TTableManagerStockTables.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

constexpr int kDemoProducts = 90;

vesk::test::TestDatabase& BenchDatabase() {
    static vesk::test::TestDatabase database("CheckoutBench", true);
    return database;
}

void BM_SaleFinished(benchmark::State& state) {
    const auto items = static_cast<int>(state.range(0));
    const auto& pki = vesk::test::TFursTestPki::Instance();
    vesk::test::TFakeFurs fake(pki);
    vesk::TDbConnection connection(BenchDatabase().Params());
    if (!pki.Ok() || !connection.Connect()) {
        state.SkipWithError("no connection or certificates");
        return;
    }
    vesk::TSystemClock clock;
    vesk::TAppSettings settings;
    settings.OwnerId = 2;
    vesk::TTableManager tables(connection, clock);
    vesk::TTableManagerStockTables stockTables(tables);
    vesk::TDbDocEnvironment environment(&connection, "admin");
    vesk::TStockManager stock(&connection, &stockTables);
    vesk::TDocManager documents(&connection, &environment);
    vesk::TPartnerManager partners(connection, tables, clock);
    vesk::TDocManagerPaymentDocuments paymentDocuments(documents);
    vesk::TPartnerPaymentManager payments(connection, tables, partners, paymentDocuments, settings,
                                          clock);
    payments.SetCurrentUser("admin");
    vesk::TDavBlag davBlag(pki.Settings(fake.Url(), "https://localhost:1/none"));
    davBlag.AttachDatabase(connection, documents, tables);
    vesk::TFursResender resender(connection, documents, davBlag);
    vesk::TDocProcessing processing(documents, environment, stock, tables,
                                    {2, BenchDatabase().Name(), {}, {}});
    processing.SetFiscal(&resender);
    documents.SetProcessing(&processing);

    vesk::TCheckoutServices::TParts parts;
    parts.Documents = &documents;
    parts.Tables = &tables;
    parts.Partners = &partners;
    parts.Payments = &payments;
    parts.Settings = &settings;
    parts.Operator = [] { return std::string("admin"); };
    vesk::TCheckoutServices services(std::move(parts));
    vesk::TCheckoutSettings checkoutSettings;
    checkoutSettings.DefaultPaymentType = 1;

    std::vector<std::optional<vesk::TDocItemProduct>> products;
    for (int i = 0; i < kDemoProducts; ++i)
        products.push_back(environment.LoadProduct(1 + i));
    for (auto _ : state) {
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
        if (!result.Saved() || document->EOR.empty()) {
            state.SkipWithError("the sale was not saved and registered");
            return;
        }
    }
}
BENCHMARK(BM_SaleFinished)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
