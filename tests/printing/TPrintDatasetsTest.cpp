/*
 * Tests that TPrintDatasets turns a recalculated document into the Items and Document datasets
 * that a template prints from. Each test builds a document with MakeDocument and calls
 * RecalcDocValues first, so the document holds its own rounded sums. It then calls FillDocument
 * and reads columns by name. The cases cover line sums that must match the stored total, derived
 * per-line columns, a payment code left empty for a negative amount due, and a receipt code that
 * needs a ZOI and a tax number.
 */
#include "printing/TPrintDatasets.h"

#include "documents/DocumentFixtures.h"
#include "documents/TDocItem.h"
#include "documents/TDocument.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::MakeDocument;

// Adds one money column over every row. FindColumn is dereferenced unchecked, so the column must
// exist.
Money ItemsSum(const TDataset& items, const char* column) {
    Money sum;
    for (std::size_t row = 0; row < items.RowCount(); ++row) {
        sum += items.At(row, *items.FindColumn(column)).AsMoney();
    }
    return sum;
}

// 0.25 net at 22 % is 0.305 with VAT: the document rounds that half up to 0.31, the
// dataset pass on its own would write 0.30 (ties to even). Three such lines make the
// difference plain: the lines must still add up to the stored total.
TEST(TPrintDatasetsTest, PrintedLinesAddUpToTheStoredTotal) {
    // Three lines of 0.25 at 22 % each sit on the tie 0.305. The fourth line has another rate and
    // a quantity of 2, so the total is more than the three ties.
    auto document = MakeDocument(1, {},
                                 {{.Net = 0.25, .Tax = 22},
                                  {.Net = 0.25, .Tax = 22},
                                  {.Net = 0.25, .Tax = 22},
                                  {.Net = 1.643836, .Tax = 9.5, .Qty = 2}});
    document->RecalcDocValues();
    const Money halfUp = document->Specification()[0]->SumRetailWithTax;
    // Raw money values carry four decimals, so 0.31 is raw 3100.
    ASSERT_EQ(halfUp, Money::FromRaw(3100)) << "the fixture must sit on a tie";

    TPrintDatasets datasets;
    std::string error;
    // An empty context and an empty tax number are enough for the item and total columns.
    ASSERT_TRUE(datasets.FillDocument(*document, {}, "", error)) << error;
    EXPECT_EQ(ItemsSum(datasets.Items(), "SUM_RETAILWITHTAX"),
              datasets.Document().AsMoney("SUM_RETAIL_TAX"));
    // The first printed line shows 0.31 as the document rounded it, not the 0.30 that a separate
    // rounding pass would give.
    EXPECT_EQ(datasets.Items().At(0, *datasets.Items().FindColumn("SUM_RETAILWITHTAX")).AsMoney(),
              Money::FromRaw(3100));
    // The document keeps its own sums for the next print or save.
    EXPECT_EQ(document->Specification()[0]->SumRetailWithTax, halfUp);
}

// One parameterised case: the inputs for a single document line and the expected raw values, in
// four decimals, of four derived item columns.
struct TCalculatedCase {
    const char* Name;
    double Net;
    double Tax;
    double Qty;
    double Discount;
    std::int64_t TotalRetail;
    std::int64_t NoDiscountPrice;
    std::int64_t TotalWithTax;
    std::int64_t DiscountWithTax;
};

class TPrintDatasetsCalculatedTest : public testing::TestWithParam<TCalculatedCase> {};

// Each case is a document with a single line, so row 0 of Items is that line.
TEST_P(TPrintDatasetsCalculatedTest, ItemColumns) {
    const auto& expected = GetParam();
    auto document = MakeDocument(1, {},
                                 {{.Net = expected.Net,
                                   .Tax = expected.Tax,
                                   .Qty = expected.Qty,
                                   .Discount = expected.Discount}});
    document->RecalcDocValues();
    TPrintDatasets datasets;
    std::string error;
    ASSERT_TRUE(datasets.FillDocument(*document, {}, "", error)) << error;
    const TDataset& items = datasets.Items();
    const auto value = [&](const char* column) {
        return items.At(0, *items.FindColumn(column)).AsMoney().Raw();
    };
    EXPECT_EQ(value("TOTAL_RETAIL"), expected.TotalRetail);
    EXPECT_EQ(value("PRICE_RETAIL_NO_DISCOUNT"), expected.NoDiscountPrice);
    EXPECT_EQ(value("TOTAL_WITH_TAX"), expected.TotalWithTax);
    EXPECT_EQ(value("TOTAL_DISCOUNT_WITH_TAX"), expected.DiscountWithTax);
}

// Worked numbers: 2 × 10.00 = 20.00 is raw 200000, and 20.00 × 1.22 = 24.40 is raw 244000. For the
// discounted line, 8.00 after 20 % off gives 8.00 / 0.8 = 10.00 before the discount, and 2.00 ×
// 1.22 = 2.44 off with VAT. For the return, 1.50 × -2 = -3.00, and -3.00 × 1.095 = -3.285, raw
// -32850, while its unit price stays positive.
INSTANTIATE_TEST_SUITE_P(Cases, TPrintDatasetsCalculatedTest,
                         testing::Values(
                             // 2 x 10.00 at 22 %: 20.00, with VAT 24.40, no discount.
                             TCalculatedCase{"Plain", 10, 22, 2, 0, 200000, 100000, 244000, 0},
                             // 8.00 after 20 % off: 10.00 before, 2.00 off, 2.44 off with VAT.
                             TCalculatedCase{"Discounted", 8, 22, 1, 20, 80000, 100000, 97600,
                                             24400},
                             // A gift: the price before the discount cannot be told, so it is 0.
                             TCalculatedCase{"FullDiscount", 0, 22, 1, 100, 0, 0, 0, 0},
                             // A returned item counts negative.
                             TCalculatedCase{"Return", 1.5, 9.5, -2, 0, -30000, 15000, -32850, 0}),
                         [](const auto& row) { return std::string(row.param.Name); });

// The same datasets object is filled twice, so the second fill must leave no payment code from the
// first.
TEST(TPrintDatasetsTest, ANegativeAmountDueGetsNoPaymentCode) {
    TDocumentDataset::TContext context;
    context.UpnQr.Company.PartnerName = "Kavarna Lipa d.o.o.";
    context.UpnQr.Company.BankAccount = "SI56 0201 0001 2345 678";
    auto invoice = MakeDocument(1, {}, {{.Net = 10, .Tax = 22}});
    invoice->RecalcDocValues();
    auto credit = MakeDocument(1, {}, {{.Net = 10, .Tax = 22, .Qty = -1}});
    credit->RecalcDocValues();

    TPrintDatasets datasets;
    std::string error;
    ASSERT_TRUE(datasets.FillDocument(*invoice, context, "", error)) << error;
    // A positive amount due produces a payment code of a fixed length; its content is not checked
    // here.
    EXPECT_EQ(datasets.Document().AsText("UPNQR").size(), 411u);
    ASSERT_TRUE(datasets.FillDocument(*credit, context, "", error)) << error;
    EXPECT_EQ(datasets.Document().AsText("UPNQR"), "");
    // 10.00 × 1.22 = 12.20, negated by the quantity of -1, is raw -122000.
    EXPECT_EQ(datasets.Document().AsMoney("SUM_DUE"), Money::FromRaw(-122000));
}

TEST(TPrintDatasetsTest, TheReceiptCodeNeedsZoiAndTaxNumber) {
    auto document = MakeDocument(1, {}, {{.Net = 10, .Tax = 22}});
    document->RecalcDocValues();
    document->DateLastModify = TDateTime::FromDate(2015, 8, 15, 10, 13, 32);
    TPrintDatasets datasets;
    std::string error;
    // The third argument is the tax number, but the document has no ZOI yet.
    ASSERT_TRUE(datasets.FillDocument(*document, {}, "12345678", error)) << error;
    EXPECT_EQ(datasets.Document().AsText("QRCODE"), "") << "no ZOI yet";
    document->ZOI = "a7e5f55e1dbb48b799268e1a6d8618a3";
    ASSERT_TRUE(datasets.FillDocument(*document, {}, "12345678", error)) << error;
    // With both inputs present the code is a string of digits, pinned exactly for the fixed time
    // of last change.
    EXPECT_EQ(datasets.Document().AsText("QRCODE"),
              "223175087923687075112234402528973166755123456781508151013321");
}

} // namespace
} // namespace vesk
