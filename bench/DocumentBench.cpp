/*
 * Times two in-memory steps on documents built without a database: recomputing a document's
 * totals, and converting a document into header, item and tax datasets. MakeDocument builds the
 * lines for 1, 20 and 500 items. HeaderTable and ItemsTable give the column layouts the converter
 * fills, and the tax dataset is built inline. Each benchmark builds its document once, repeats
 * only the measured call, and reports lines processed per second through SetItemsProcessed.
 */
#include "documents/TDocument.h"
#include "documents/TDocumentDataset.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace vesk {
namespace {

// A till document of `count` lines over three VAT rates, with an item discount here and
// there and an extra discount on the whole, so every branch of the totals runs.
std::unique_ptr<TDocument> MakeDocument(int count) {
    auto document = std::make_unique<TDocument>();
    auto type = std::make_unique<TDocType>();
    type->Id = 1;
    type->Properties = {"PAYMENT", "DISCOUNT"};
    document->SetDocType(std::move(type));
    document->BusinessYear = "2024";
    document->SetDocId(42);
    document->DiscountExtra = Money(5);
    const double rates[] = {22, 9.5, 0};
    for (int i = 0; i < count; ++i) {
        TDocItem::TLoadedValues values;
        values.ProductId = i + 1;
        values.Description = "Artikel " + std::to_string(i);
        values.PriceRetail = 1.2345 + i * 0.37;
        values.Tax = rates[i % 3];
        values.Qty = 1 + i % 4;
        values.Discount = i % 5 == 0 ? 10 : 0;
        values.PricePurchaseNoTax = 0.8 + i * 0.2;
        values.PricePurchaseNoTaxRebate = values.PricePurchaseNoTax;
        values.PricePurchaseNoTaxRebateCost = values.PricePurchaseNoTax;
        values.TaxIn = 22;
        document->AddSpecification(std::make_unique<TDocItem>(document.get(), values));
    }
    return document;
}

void BM_DocRecalcDocValues(benchmark::State& state) {
    // The document is built once; each iteration recomputes the totals of the same unchanged
    // lines.
    auto document = MakeDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        document->RecalcDocValues();
        // DoNotOptimize keeps the computed total alive, so the recalculation cannot be dropped as
        // unused.
        benchmark::DoNotOptimize(document->ValueRetailWithTax);
    }
    // Items processed is iterations times lines, so the report shows lines per second; 500 lines
    // over 1000 iterations count 500 000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DocRecalcDocValues)->Arg(1)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);

// Every header column is typed Text, whatever its content.
TDataset HeaderTable() {
    std::vector<TDatasetColumn> columns;
    for (const char* name : {"ID",
                             "BUSINESS_YEAR",
                             "DOC_TYPE",
                             "DOC_ID",
                             "DOC_TIME",
                             "PARTNER_ID",
                             "STATUS",
                             "LINK_TO_DOC",
                             "NOTES",
                             "NOTES_EX",
                             "DATE_ENTRY",
                             "DATE_SENT",
                             "DATE_EXPIRE",
                             "LOCKED",
                             "PAYMENT_ID",
                             "EAN",
                             "USER_ENTRY",
                             "USER_ASSIGNED",
                             "PARAM1",
                             "PARAM2",
                             "PARAM3",
                             "PARAM4",
                             "PARAM5",
                             "PARAM6",
                             "EXTRA_TRANSPORT",
                             "EXTRA_CUSTOMS",
                             "EXTRA_STOCK",
                             "EXTRA_OTHER",
                             "EXTRA_TRANSPORT_TAX",
                             "EXTRA_CUSTOMS_TAX",
                             "EXTRA_STOCK_TAX",
                             "EXTRA_OTHER_TAX",
                             "EXTRA_TRANSPORT_NOTAX",
                             "EXTRA_CUSTOMS_NOTAX",
                             "EXTRA_STOCK_NOTAX",
                             "EXTRA_OTHER_NOTAX",
                             "DISCOUNT_1",
                             "DISCOUNT_2",
                             "DISCOUNT_3",
                             "DISCOUNT_4",
                             "DISCOUNT_EXTRA",
                             "BANK_CALL",
                             "PROPERTIES",
                             "DOCTYPE",
                             "STOCK_INFLUENCE",
                             "SUM_PAYED",
                             "SUM_PURCHASE_NOTAX",
                             "SUM_PURCHASE",
                             "SUM_RETAIL",
                             "SUM_RETAIL_NO_DISCOUNT",
                             "SUM_TAX",
                             "SUM_RETAIL_TAX",
                             "SUM_RETAIL_TAX_NO_DISCOUNT",
                             "SUM_DISCOUNT_TAX",
                             "PRINT_COUNT",
                             "CATEGORY_ID",
                             "FURS_ID",
                             "DOC_TYPE_DESCRIPTION",
                             "ZOI",
                             "EOR",
                             "UPNQR",
                             "PARTNER_NAME",
                             "PARTNER_ADDRESS",
                             "PARTNER_ZIP",
                             "PARTNER_CITY",
                             "PARTNER_COUNTRY",
                             "PARTNER_TAX"}) {
        columns.push_back({name, TFieldType::Text});
    }
    return TDataset(std::move(columns));
}

TDataset ItemsTable() {
    std::vector<TDatasetColumn> columns;
    for (const char* name : {"IDX",
                             "HEADER_ID",
                             "PRODUCT_ID",
                             "DESCRIPTION",
                             "PRICE_PURCHASE_NOTAX",
                             "PRICE_PURCHASE_NOTAX_REBATE",
                             "PRICE_PURCHASE_NOTAX_REBATECOST",
                             "TAX_IN",
                             "PRICE_PURCHASE_ORIGINAL",
                             "PRICE_PURCHASE",
                             "REBATE",
                             "MARZA",
                             "MARZA_VALUE",
                             "PRICE_RETAIL",
                             "PRICE_RETAIL_WITH_TAX",
                             "TAX",
                             "QTY",
                             "FACTOR",
                             "DISCOUNT",
                             "SERIAL_NUMBER",
                             "LOT_DATE1",
                             "LOT_DATE2",
                             "SUM_PURCHASE_NOTAX",
                             "SUM_PURCHASE_NOTAX2",
                             "SUM_PURCHASE_NOTAXCOSTS",
                             "SUM_RETAIL",
                             "SUM_RETAILTAX",
                             "SUM_RETAILWITHTAX",
                             "BOM",
                             "REBATE1",
                             "REBATE2",
                             "REBATE3"}) {
        // rfind with position 0 matches only at the start, so these are prefix tests: SUM_RETAIL
        // and PRICE_PURCHASE_NOTAX become Money, DESCRIPTION becomes Text, and PRICE_RETAIL, QTY
        // or MARZA fall through to Float.
        const bool money = std::string(name).rfind("SUM_", 0) == 0
                           || std::string(name).rfind("PRICE_PURCHASE", 0) == 0;
        const bool text =
            std::string(name) == "DESCRIPTION" || std::string(name) == "SERIAL_NUMBER";
        columns.push_back({name, money  ? TFieldType::Money
                                 : text ? TFieldType::Text
                                        : TFieldType::Float});
    }
    // NAME is appended after the loop, so it is the last column, typed Text.
    columns.push_back({"NAME", TFieldType::Text});
    return TDataset(std::move(columns));
}

void BM_DocDocumentToDataset(benchmark::State& state) {
    auto document = MakeDocument(static_cast<int>(state.range(0)));
    // Totals are computed once before the loop, so the converter reads settled values and the
    // timing holds only the conversion.
    document->RecalcDocValues();
    TDataset header = HeaderTable();
    TDataset items = ItemsTable();
    // The tax dataset is built here rather than by a helper; the converter fills it through the
    // last argument of DocumentToDataset.
    TDataset taxes({{"HEADER_ID", TFieldType::Integer},
                    {"TAX_RATE", TFieldType::Float},
                    {"TAX_BASE", TFieldType::Money},
                    {"TAX_VALUE", TFieldType::Money},
                    {"SUM_VALUE", TFieldType::Money}});
    const TDocumentDataset::TContext context;
    TDocumentDataset converter(context);
    for (auto _ : state) {
        // The same three datasets are handed to the converter on every iteration.
        const bool done = converter.DocumentToDataset(document.get(), header, items, true, false,
                                                      nullptr, &taxes);
        benchmark::DoNotOptimize(done);
        // On a failed conversion, the converter's own error message is reported and the loop ends
        // at once.
        if (!done) {
            state.SkipWithError(converter.LastError().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Uses the same sizes as the recalculation benchmark, so the two can be compared line for line.
BENCHMARK(BM_DocDocumentToDataset)->Arg(1)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vesk
