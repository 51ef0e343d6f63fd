/*
 * Converts a document into report datasets through TDocumentDataset and checks what it writes: one
 * header row, one row per item, and tax and parameter rows in the separate tables passed
 * alongside. The fixture builds a two-item document with a configured type and stubs the
 * converter's context. The stubbed clock is fixed, and single and bulk product loads are counted
 * apart. Fill runs a fresh converter each time, keeps its last error, and always passes the
 * fixture's parameter and tax tables, so those persist across calls within one test. The column
 * helpers decide which optional columns exist, and the tests check the converter fills only those
 * present.
 */
#include "documents/TDocumentDataset.h"

#include "documents/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

using T = TFieldType;

// The columns every header table has; the optional ones are added per test.
std::vector<TDatasetColumn> HeaderColumns() {
    // The 38 fixed columns; the loops below add six PARAM columns, twelve EXTRA_ cost columns and
    // four DISCOUNT_ columns, 60 in all.
    std::vector<TDatasetColumn> columns = {{"ID", T::Integer},
                                           {"BUSINESS_YEAR", T::Text},
                                           {"DOC_TYPE", T::Integer},
                                           {"DOC_ID", T::Integer},
                                           {"DOC_TIME", T::DateTime},
                                           {"PARTNER_ID", T::Integer},
                                           {"STATUS", T::Integer},
                                           {"LINK_TO_DOC", T::Text},
                                           {"NOTES", T::Text},
                                           {"NOTES_EX", T::Text},
                                           {"DATE_ENTRY", T::DateTime},
                                           {"DATE_SENT", T::DateTime},
                                           {"DATE_EXPIRE", T::DateTime},
                                           {"LOCKED", T::Text},
                                           {"PAYMENT_ID", T::Integer},
                                           {"EAN", T::Text},
                                           {"USER_ENTRY", T::Text},
                                           {"USER_ASSIGNED", T::Text},
                                           {"DISCOUNT_EXTRA", T::Money},
                                           {"BANK_CALL", T::Text},
                                           {"PROPERTIES", T::Text},
                                           {"DOCTYPE", T::Text},
                                           {"STOCK_INFLUENCE", T::Text},
                                           {"SUM_PAYED", T::Money},
                                           {"PRINT_COUNT", T::Integer},
                                           {"CATEGORY_ID", T::Integer},
                                           {"FURS_ID", T::Text},
                                           {"DOC_TYPE_DESCRIPTION", T::Text},
                                           {"ZOI", T::Text},
                                           {"EOR", T::Text},
                                           {"PARTNER_NAME", T::Text},
                                           {"PARTNER_ADDRESS", T::Text},
                                           {"PARTNER_ZIP", T::Text},
                                           {"PARTNER_CITY", T::Text},
                                           {"PARTNER_COUNTRY", T::Text},
                                           {"PARTNER_TAX", T::Text},
                                           {"USER_ENTRY_NAME", T::Text},
                                           {"USER_ASSIGNED_NAME", T::Text}};
    for (const char* name : {"PARAM1", "PARAM2", "PARAM3", "PARAM4", "PARAM5", "PARAM6"}) {
        columns.push_back({name, T::Text});
    }
    // Four costs times three suffixes, e.g. EXTRA_TRANSPORT, EXTRA_TRANSPORT_TAX and
    // EXTRA_TRANSPORT_NOTAX.
    for (const char* cost : {"TRANSPORT", "CUSTOMS", "STOCK", "OTHER"}) {
        for (const char* suffix : {"", "_TAX", "_NOTAX"}) {
            columns.push_back({std::string("EXTRA_") + cost + suffix, T::Money});
        }
    }
    for (const char* name : {"DISCOUNT_1", "DISCOUNT_2", "DISCOUNT_3", "DISCOUNT_4"}) {
        columns.push_back({name, T::Float});
    }
    return columns;
}

// Totals columns, appended with With where a test checks sums; a header without them still fills.
std::vector<TDatasetColumn> SumColumns() {
    std::vector<TDatasetColumn> columns;
    for (const char* name :
         {"SUM_PURCHASE_NOTAX", "SUM_PURCHASE", "SUM_RETAIL", "SUM_RETAIL_NO_DISCOUNT", "SUM_TAX",
          "SUM_RETAIL_TAX", "SUM_RETAIL_TAX_NO_DISCOUNT", "SUM_DISCOUNT_TAX"}) {
        columns.push_back({name, T::Money});
    }
    return columns;
}

// Item table columns; description, undiscounted price, flags and measures are added per test where
// needed.
std::vector<TDatasetColumn> ItemColumns() {
    std::vector<TDatasetColumn> columns = {{"IDX", T::Integer},
                                           {"HEADER_ID", T::Integer},
                                           {"PRODUCT_ID", T::Integer},
                                           {"TAX_IN", T::Float},
                                           {"REBATE", T::Float},
                                           {"MARZA", T::Float},
                                           {"MARZA_VALUE", T::Float},
                                           {"PRICE_RETAIL", T::Float},
                                           {"TAX", T::Float},
                                           {"QTY", T::Float},
                                           {"FACTOR", T::Float},
                                           {"DISCOUNT", T::Float},
                                           {"SERIAL_NUMBER", T::Text},
                                           {"LOT_DATE1", T::DateTime},
                                           {"LOT_DATE2", T::DateTime},
                                           {"BOM", T::Integer},
                                           {"REBATE1", T::Float},
                                           {"REBATE2", T::Float},
                                           {"REBATE3", T::Float},
                                           {"MANUFACTURER_ID", T::Integer},
                                           {"PARTNER_ID", T::Integer},
                                           {"TYPE_ID", T::Integer},
                                           {"TYPE_DESCRIPTION", T::Text},
                                           {"TYPE_PARAMS", T::Text},
                                           {"NAME", T::Text},
                                           {"PARTNER_PROD_ID", T::Text},
                                           {"EM", T::Text},
                                           {"EM2", T::Text},
                                           {"EAN", T::Text},
                                           {"IS_SERVICE", T::Text}};
    for (const char* name :
         {"PRICE_PURCHASE_NOTAX", "PRICE_PURCHASE_NOTAX_REBATE", "PRICE_PURCHASE_NOTAX_REBATECOST",
          "PRICE_PURCHASE_ORIGINAL", "PRICE_PURCHASE", "PRICE_RETAIL_WITH_TAX",
          "SUM_PURCHASE_NOTAX", "SUM_PURCHASE_NOTAX2", "SUM_PURCHASE_NOTAXCOSTS", "SUM_RETAIL",
          "SUM_RETAILTAX", "SUM_RETAILWITHTAX"}) {
        columns.push_back({name, T::Money});
    }
    for (const char* name : {"PARAM1", "PARAM2", "PARAM3", "PARAM4", "PARAM5", "PARAM6"}) {
        columns.push_back({name, T::Text});
    }
    return columns;
}

// Tax table, expected to get one row per tax rate, each carrying the header's ID.
TDataset Taxes() {
    return TDataset({{"HEADER_ID", T::Integer},
                     {"TAX_RATE", T::Float},
                     {"TAX_BASE", T::Money},
                     {"TAX_VALUE", T::Money},
                     {"SUM_VALUE", T::Money}});
}

// Parameter table: IDX, EXTRA and IS_VISIBLE receive the position, extra text and visibility given
// to AddParam.
TDataset Params() {
    return TDataset({{"HEADER_ID", T::Integer},
                     {"IDX", T::Integer},
                     {"PARAM", T::Text},
                     {"VALUE", T::Text},
                     {"EXTRA", T::Text},
                     {"IS_VISIBLE", T::Text}});
}

// Takes the base columns by value so the appended copy never touches the caller's vector, then
// builds the dataset from both.
TDataset With(std::vector<TDatasetColumn> columns, const std::vector<TDatasetColumn>& more) {
    columns.insert(columns.end(), more.begin(), more.end());
    return TDataset(std::move(columns));
}

class TDocumentDatasetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two items: 10.00 at 22 % times 2 and 5.00 at 9.5 % once; PAYMENT and NO_PRINT end up in
        // the header's PROPERTIES text.
        document_ = test::MakeDocument(1, {"PAYMENT", "NO_PRINT"}, {{10, 22, 2}, {5, 9.5, 1}});
        document_->DocType()->Description = "Račun";
        // Output and decrease come out as "O" and "-" in DOCTYPE and STOCK_INFLUENCE.
        document_->DocType()->DocStockType = TDocumentType::dtOutput;
        document_->DocType()->StockInfluence = TDocStockInfluence::dsiDecrease;
        // Uniq becomes the header ID and every item's HEADER_ID.
        document_->Uniq = 501;
        document_->BusinessYear = "2024";
        document_->SetDocId(42);
        document_->SetDateDocument(TDateTime::FromDate(2024, 3, 12));
        // A closed status is written as LOCKED "1".
        document_->Status = kDocStatusClosed;
        // Only the first item has a product id, so only it triggers a product load.
        document_->Item(0).ProductId = 11;
        // [DOC_YEAR] is replaced only when Fill asks for placeholders.
        document_->Item(0).Description = "Kava [DOC_YEAR]";
        document_->Item(1).Description = "Čaj";
        // Totals are recomputed after the edits above so the sums match the items before any
        // conversion.
        document_->RecalcDocValues();
        // The clock is fixed in January 2025 while the document is dated March 2024, so a month
        // placeholder resolving to "marec" shows the document date is used, not Now.
        context_.Now = [] { return TDateTime::FromDate(2025, 1, 5); };
        // Single-product stub: counts its calls and returns a product whose name holds a month
        // placeholder, with X and Weight set but no Y or Z.
        context_.LoadProduct = [this](int id) -> std::optional<TDocItemProduct> {
            ++singleLoads_;
            TDocItemProduct product;
            product.Id = id;
            product.ItemName = "Kava [dokument_mesec]";
            product.EAN = "3830001234567";
            product.X = 1.5;
            product.Weight = 0.25;
            return product;
        };
        // Bulk stub: counts its calls and names each product "P" followed by its id.
        context_.LoadProducts = [this](const std::vector<int>& ids) {
            ++bulkLoads_;
            std::vector<TDocItemProduct> products;
            for (const int id : ids) {
                TDocItemProduct product;
                product.Id = id;
                product.ItemName = std::to_string(id);
                product.ItemName.insert(
                    0, 1, 'P'); // "P" + text trips a GCC 12 -Wrestrict false alarm at -O3
                products.push_back(product);
            }
            return products;
        };
    }

    // A new converter per call keeps no state between fills; only the parameter and tax tables,
    // owned by the fixture, carry over.
    bool Fill(TDataset& header, TDataset& items, bool placeholders = false, bool append = false) {
        TDocumentDataset converter(context_);
        const bool done = converter.DocumentToDataset(document_.get(), header, items, placeholders,
                                                      append, &params_, &taxes_);
        lastError_ = converter.LastError();
        return done;
    }

    std::unique_ptr<TDocument> document_;
    TDocumentDataset::TContext context_;
    TDataset params_ = Params();
    TDataset taxes_ = Taxes();
    std::string lastError_;
    // Counters that tell the one-product and the bulk load paths apart.
    int singleLoads_ = 0;
    int bulkLoads_ = 0;
};

TEST_F(TDocumentDatasetTest, HeaderRowCarriesTheDocument) {
    TDataset header = With(HeaderColumns(), SumColumns());
    TDataset items(ItemColumns());
    ASSERT_TRUE(Fill(header, items)) << lastError_;
    ASSERT_EQ(header.RowCount(), 1u);
    // Uniq 501 becomes ID; DOC_ID is the 42 set with SetDocId.
    EXPECT_EQ(header.AsInt64("ID"), 501);
    EXPECT_EQ(header.AsInt64("DOC_TYPE"), 1);
    EXPECT_EQ(header.AsInt64("DOC_ID"), 42);
    EXPECT_EQ(header.AsText("LOCKED"), "1");
    // Each type property is followed by a newline, the last one included.
    EXPECT_EQ(header.AsText("PROPERTIES"), "PAYMENT\nNO_PRINT\n");
    EXPECT_EQ(header.AsText("DOCTYPE"), "O");
    EXPECT_EQ(header.AsText("STOCK_INFLUENCE"), "-");
    EXPECT_EQ(header.AsText("DOC_TYPE_DESCRIPTION"), "Račun");
    // DATE_ENTRY takes the document date, not the fixed clock.
    EXPECT_EQ(header.AsDateTime("DATE_ENTRY"), TDateTime::FromDate(2024, 3, 12));
    // 20.00 at 22 % and 5.00 at 9.5 %: 24.40 + 5.48 (5.475 rounds half up).
    EXPECT_EQ(header.AsMoney("SUM_RETAIL"), Money(25));
    EXPECT_EQ(header.AsMoney("SUM_RETAIL_TAX"), Money(29, 8800));
    EXPECT_EQ(header.AsMoney("SUM_TAX"), Money(4, 8800));
}

TEST_F(TDocumentDatasetTest, OptionalHeaderColumnsAreWrittenOnlyWhenPresent) {
    // Only the fixed columns: the fill must succeed with none of the optional ones.
    TDataset header(HeaderColumns());
    TDataset items(ItemColumns());
    ASSERT_TRUE(Fill(header, items)) << "no sum, installment or payment code columns needed";
    EXPECT_FALSE(header.HasColumn("SUM_RETAIL"));

    TDataset full = With(HeaderColumns(), SumColumns());
    ASSERT_TRUE(full.AddColumn("INSTALLMENT_VALUE", T::Money));
    ASSERT_TRUE(full.AddColumn("UPNQR", T::Text));
    // Two installments split the 29.88 total into 14.94 each.
    document_->AddParam("INSTALLMENT_COUNT", 2);
    ASSERT_TRUE(Fill(full, items)) << lastError_;
    EXPECT_EQ(full.AsMoney("INSTALLMENT_VALUE"), Money(14, 9400));
    EXPECT_EQ(full.AsText("UPNQR").substr(0, 6), "UPNQR\n");
    // The payment code text opens with its own header line and has a fixed length of 411
    // characters.
    EXPECT_EQ(full.AsText("UPNQR").size(), 411u);
}

TEST_F(TDocumentDatasetTest, DiscountOnTheTotalWithVat) {
    TDataset header = With(HeaderColumns(), SumColumns());
    TDataset items(ItemColumns());
    // 131.11 before discount and 118.00 after leaves 13.11 in SUM_DISCOUNT_TAX.
    document_->ValueRetailWithTax = Money(118);
    document_->ValueRetailWithTaxNoDiscount = Money(131, 1100);
    ASSERT_TRUE(Fill(header, items));
    EXPECT_EQ(header.AsMoney("SUM_DISCOUNT_TAX"), Money(13, 1100));
}

TEST_F(TDocumentDatasetTest, DocumentWithoutPartnerGetsAnEmptyOne) {
    TDataset header(HeaderColumns());
    TDataset items(ItemColumns());
    // Fill gives the document an empty partner instead of failing; its empty name lands as NULL
    // and its ID as 0.
    ASSERT_FALSE(document_->Partner);
    ASSERT_TRUE(Fill(header, items));
    EXPECT_TRUE(header.IsNull("PARTNER_NAME"));
    EXPECT_EQ(header.AsInt64("PARTNER_ID"), 0);
    ASSERT_TRUE(document_->Partner.has_value());
    EXPECT_EQ(document_->Partner->PartnerName, "");

    // A partner set on the document afterwards is written on the next fill.
    document_->Partner->Id = 9;
    document_->Partner->PartnerName = "Kupec d.o.o.";
    document_->UserOwnerName = "Ana Novak";
    ASSERT_TRUE(Fill(header, items));
    EXPECT_EQ(header.AsText("PARTNER_NAME"), "Kupec d.o.o.");
    EXPECT_EQ(header.AsInt64("PARTNER_ID"), 9);
    EXPECT_EQ(header.AsText("USER_ENTRY_NAME"), "Ana Novak");
    // No assigned user name was set, so that column stays NULL.
    EXPECT_TRUE(header.IsNull("USER_ASSIGNED_NAME"));
}

TEST_F(TDocumentDatasetTest, ItemRowsWithProductsAndPrintSums) {
    TDataset header(HeaderColumns());
    TDataset items = With(ItemColumns(), {{"DESCRIPTION", T::Text},
                                          {"PRICE_RETAIL_WITH_TAX_NODISCOUNT", T::Money},
                                          {"IS_NEW", T::Boolean},
                                          {"POSITIVE", T::Boolean},
                                          {"X", T::Float},
                                          {"Y", T::Float},
                                          {"WEIGHT", T::Float}});
    // Cost 8 against a price of 10 gives a margin of 2 per unit: 25 % of the cost, and 4.0 over
    // the quantity of 2.
    document_->Item(0).PricePurchaseNoTaxRebateCost = Money(8);
    ASSERT_TRUE(Fill(header, items)) << lastError_;
    ASSERT_EQ(items.RowCount(), 2u);
    EXPECT_EQ(singleLoads_, 1) << "only the item with a product id loads one";
    ASSERT_TRUE(items.MoveTo(0));
    // Item rows are numbered from 1.
    EXPECT_EQ(items.AsInt64("IDX"), 1);
    EXPECT_EQ(items.AsInt64("HEADER_ID"), 501);
    EXPECT_EQ(items.AsText("NAME"), "Kava [dokument_mesec]") << "no placeholder pass asked";
    EXPECT_EQ(items.AsText("EAN"), "3830001234567");
    EXPECT_EQ(items.AsText("IS_SERVICE"), "0");
    // X comes from the product; Y was never set and reads 0.0.
    EXPECT_EQ(items.AsDouble("X"), 1.5);
    EXPECT_EQ(items.AsDouble("Y"), 0.0);
    EXPECT_TRUE(items.IsNull("WEIGHT")) << "Z is missing, so the measures stop there";
    EXPECT_DOUBLE_EQ(items.AsDouble("MARZA"), 25.0);
    EXPECT_DOUBLE_EQ(items.AsDouble("MARZA_VALUE"), 4.0);
    EXPECT_EQ(items.AsMoney("PRICE_RETAIL_WITH_TAX_NODISCOUNT"), Money(10));
    EXPECT_TRUE(items.AsBoolean("POSITIVE"));
    // 20.00 plus 22 % VAT.
    EXPECT_EQ(items.AsMoney("SUM_RETAILWITHTAX"), Money(24, 4000));
    ASSERT_TRUE(items.MoveTo(1));
    EXPECT_TRUE(items.IsNull("NAME")) << "a free-text item has no product columns";
    EXPECT_DOUBLE_EQ(items.AsDouble("MARZA"), 0.0) << "no cost, no margin";
    // The print sums round ties to even: 5.475 becomes 5.48 here because the binary
    // product lies above the tie; the totals' half-up rule gives the same.
    EXPECT_EQ(items.AsMoney("SUM_RETAILTAX"), items.AsMoney("SUM_RETAILWITHTAX") - Money(5));
}

TEST_F(TDocumentDatasetTest, PrintSumsRoundTiesToEvenWhereTotalsRoundHalfUp) {
    // 0.1 at 25 %: the totals give 0.13 with VAT, the print pass 0.12.
    document_ = test::MakeDocument(1, {}, {{0.1, 25, 1}});
    // RecalcDocValues rounds half up, giving 0.13 before Fill runs.
    document_->RecalcDocValues();
    ASSERT_EQ(document_->Item(0).SumRetailWithTax, Money(0, 1300));
    TDataset header(HeaderColumns());
    TDataset items(ItemColumns());
    ASSERT_TRUE(Fill(header, items));
    // Fill recomputes with ties to even and writes 0.12 to the row and to the item itself.
    EXPECT_EQ(items.AsMoney("SUM_RETAILWITHTAX"), Money(0, 1200));
    EXPECT_EQ(document_->Item(0).SumRetailWithTax, Money(0, 1200)) << "stored back";
}

TEST_F(TDocumentDatasetTest, PlaceholdersAreReplacedInDescriptionAndName) {
    TDataset header(HeaderColumns());
    TDataset items = With(ItemColumns(), {{"DESCRIPTION", T::Text}});
    // The third argument turns on placeholder replacement in both the description and the product
    // name.
    ASSERT_TRUE(Fill(header, items, true));
    ASSERT_TRUE(items.MoveTo(0));
    // [DOC_YEAR] becomes 2024.
    EXPECT_EQ(items.AsText("DESCRIPTION"), "Kava 2024");
    EXPECT_EQ(items.AsText("NAME"), "Kava marec");
    ASSERT_TRUE(items.MoveTo(1));
    // Text without placeholders passes through unchanged.
    EXPECT_EQ(items.AsText("DESCRIPTION"), "Čaj");
}

TEST_F(TDocumentDatasetTest, TaxAndParameterTables) {
    TDataset header(HeaderColumns());
    TDataset items(ItemColumns());
    // Position 4, extra "e" and visible false must show in IDX, EXTRA and IS_VISIBLE.
    document_->AddParam("NOTE", "x", "e", 4, false);
    ASSERT_TRUE(Fill(header, items));
    // One tax row per rate; the second holds 9.5 %.
    ASSERT_EQ(taxes_.RowCount(), 2u);
    ASSERT_TRUE(taxes_.MoveTo(1));
    EXPECT_EQ(taxes_.AsDouble("TAX_RATE"), 9.5);
    EXPECT_EQ(taxes_.AsMoney("TAX_BASE"), Money(5));
    // 5.00 at 9.5 % is 0.475, written as 0.48.
    EXPECT_EQ(taxes_.AsMoney("TAX_VALUE"), Money(0, 4800));
    EXPECT_EQ(taxes_.AsInt64("HEADER_ID"), 501);
    // Only NOTE: the type properties do not become parameter rows.
    ASSERT_EQ(params_.RowCount(), 1u);
    ASSERT_TRUE(params_.MoveTo(0));
    EXPECT_EQ(params_.AsText("PARAM"), "NOTE");
    EXPECT_EQ(params_.AsInt64("IDX"), 4);
    EXPECT_EQ(params_.AsText("EXTRA"), "e");
    EXPECT_EQ(params_.AsText("IS_VISIBLE"), "0");
}

TEST_F(TDocumentDatasetTest, ReverseChargeDocumentPrintsTheReverseChargeList) {
    // Marks the document with the CLEN_76 parameter and recomputes before filling.
    document_->AddParam("CLEN_76", "1");
    document_->RecalcDocValues();
    TDataset header(HeaderColumns());
    TDataset items(ItemColumns());
    ASSERT_TRUE(Fill(header, items));
    // Both rates are still listed; the first row holds the 20.00 base, 4.40 tax and 24.40 in all.
    ASSERT_EQ(taxes_.RowCount(), 2u);
    ASSERT_TRUE(taxes_.MoveTo(0));
    EXPECT_EQ(taxes_.AsMoney("TAX_BASE"), Money(20));
    EXPECT_EQ(taxes_.AsMoney("TAX_VALUE"), Money(4, 4000));
    EXPECT_EQ(taxes_.AsMoney("SUM_VALUE"), Money(24, 4000));
}

TEST_F(TDocumentDatasetTest, TypePropertyCustomIbanBecomesAParameter) {
    // A CUSTOM_IBAN=value type property is copied onto the document as a CUSTOM_IBAN parameter
    // during Fill.
    document_->DocType()->Properties.push_back("CUSTOM_IBAN=SI56 1910 0001 0297 574");
    TDataset header = With(HeaderColumns(), {{"UPNQR", T::Text}});
    TDataset items(ItemColumns());
    ASSERT_TRUE(Fill(header, items));
    EXPECT_EQ(document_->GetParam("CUSTOM_IBAN"), "SI56 1910 0001 0297 574");
    // In the payment code the IBAN stands on a line of its own with its spaces removed.
    EXPECT_NE(header.AsText("UPNQR").find("\nSI56191000010297574\n"), std::string::npos);
}

TEST_F(TDocumentDatasetTest, AppendAddsToWhatTheTablesHold) {
    TDataset header(HeaderColumns());
    TDataset items(ItemColumns());
    ASSERT_TRUE(Fill(header, items));
    // With append, the second fill adds one header row, two item rows and two tax rows to what is
    // there.
    ASSERT_TRUE(Fill(header, items, false, true));
    EXPECT_EQ(header.RowCount(), 2u);
    EXPECT_EQ(items.RowCount(), 4u);
    EXPECT_EQ(taxes_.RowCount(), 4u);
    // Without append each table is emptied before writing.
    ASSERT_TRUE(Fill(header, items));
    EXPECT_EQ(header.RowCount(), 1u) << "without append the tables start empty";
    EXPECT_EQ(items.RowCount(), 2u);
}

TEST_F(TDocumentDatasetTest, LargeDocumentsReadAllProductsOnce) {
    // 51 identical items, each given its own product id from 1 to 51.
    document_ = test::MakeDocument(1, {}, std::vector<test::TItemSpec>(51, {1, 22, 1}));
    for (std::size_t i = 0; i < document_->ItemCount(); ++i) {
        document_->Item(i).ProductId = static_cast<int>(i) + 1;
    }
    TDataset header(HeaderColumns());
    TDataset items(ItemColumns());
    ASSERT_TRUE(Fill(header, items));
    // All 51 products come from one bulk call; the single-product stub is never used.
    EXPECT_EQ(bulkLoads_, 1);
    EXPECT_EQ(singleLoads_, 0);
    ASSERT_TRUE(items.MoveTo(50));
    // Row 50 is the 51st item, named from its id by the bulk stub.
    EXPECT_EQ(items.AsText("NAME"), "P51");
    ASSERT_TRUE(document_->Item(50).Product) << "the product stays on the item";
}

TEST_F(TDocumentDatasetTest, MissingDocumentOrColumnIsAnError) {
    TDataset header(HeaderColumns());
    TDataset items(ItemColumns());
    ASSERT_TRUE(Fill(header, items));
    // A separate converter so its error can be read directly; the tax and parameter tables may be
    // null here.
    TDocumentDataset converter(context_);
    EXPECT_FALSE(
        converter.DocumentToDataset(nullptr, header, items, false, false, nullptr, nullptr));
    EXPECT_EQ(converter.LastError(), "(DocumentToDataset) No document!");
    EXPECT_EQ(header.RowCount(), 1u) << "tables left as they were";

    // Drops ID, the first column, so the header table lacks it.
    auto withoutId = HeaderColumns();
    withoutId.erase(withoutId.begin());
    TDataset lacking(withoutId);
    EXPECT_FALSE(Fill(lacking, items));
    // The error text names the missing column.
    EXPECT_NE(lastError_.find("ID"), std::string::npos) << lastError_;
}

} // namespace
} // namespace vesk
