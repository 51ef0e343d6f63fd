/*
 * Tests the arithmetic and bookkeeping of TDocument and TDocItem without a database. The
 * parameterized suite builds a document from fixture item specs, sets the extra discount and the
 * CLEN_76 parameter when a row asks for them, and calls RecalcDocValues. It then compares the
 * header totals and the per-rate Taxes and TaxesReverse lists against the row. The plain tests
 * cover rounding by document precision, goods receipt cost spreading, numbering and payment
 * references, date moves, parameters, item list edits, searches, due payments, installments, item
 * constructors and cloning. Money values are compared exactly, and Money(a, b) reads as a whole
 * part plus ten-thousandths, so Money(12, 2000) is 12.20.
 */
#include "documents/TDocument.h"

#include "documents/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace vesk {
namespace {

using test::MakeDocument;
using test::Raw;
using test::TItemSpec;

// One expected per-rate entry, in the order the document's list holds them. Rate and Value are
// doubles like TDocTax's TaxRate and TaxValue. Base and Sum are Money and are compared exactly.
struct TExpectedTax {
    double Rate;
    Money Base;
    double Value;
    Money Sum;
};

// One row of the totals suite. Properties go to MakeDocument as the document type's properties,
// and Items are fixture line specs. The five Money totals are checked exactly after
// RecalcDocValues.
struct TTotalsCase {
    const char* Name;
    std::vector<std::string> Properties;
    std::vector<TItemSpec> Items;
    Money DiscountExtra;
    bool ReverseCharge;
    Money ValueRetail;
    Money ValueRetailWithTax;
    Money ValueTax;
    Money ValueRetailNoDiscount;
    Money ValueRetailWithTaxNoDiscount;
    std::vector<TExpectedTax> Taxes;
    std::vector<TExpectedTax> TaxesReverse; // only for reverse charge
};

// gtest finds this overload by argument lookup, so a failing row is printed by its Name and not as
// raw bytes.
void PrintTo(const TTotalsCase& c, std::ostream* os) {
    *os << c.Name;
}

// Parameterized test names may hold only letters, digits and underscores, so every other character
// becomes '_'. For example, "rates 22, 9.5 and 0" becomes "rates_22__9_5_and_0".
std::string RowName(std::string name) {
    for (char& c : name) {
        // The cast keeps bytes above 127, such as UTF-8 letters, out of the negative range that
        // isalnum does not accept.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// Compares two per-rate lists position by position, so the document must keep its rates in the
// expected order. The list label names the list in failure messages.
void ExpectTaxes(const std::vector<TDocTax>& actual, const std::vector<TExpectedTax>& expected,
                 const char* list) {
    // ASSERT in a void helper returns only from the helper, so the loop never indexes past a
    // shorter actual list; the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size()) << list;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(std::string(list) + " entry " + std::to_string(i));
        EXPECT_EQ(actual[i].TaxRate, expected[i].Rate);
        EXPECT_EQ(actual[i].TaxBase, expected[i].Base);
        // TaxValue is a computed double, so it gets a tolerance, while Base and Sum are exact
        // Money.
        EXPECT_NEAR(actual[i].TaxValue, expected[i].Value, 1e-9);
        EXPECT_EQ(actual[i].SumValue, expected[i].Sum);
    }
}

class TDocumentTotalsTest : public ::testing::TestWithParam<TTotalsCase> {};

TEST_P(TDocumentTotalsTest, ComputesTotalsToTheTenThousandth) {
    const auto& c = GetParam();
    // Type id 1 is the ordinary document type used throughout this file; goods receipts use
    // kGoodsReceiptTypeId instead.
    auto document = MakeDocument(1, c.Properties, c.Items);
    document->DiscountExtra = c.DiscountExtra;
    if (c.ReverseCharge) {
        // The parameter must be present before the recalculation, because RecalcDocValues is where
        // the line and rate VAT is cleared.
        document->AddParam("CLEN_76", "1");
    }
    // All totals and tax lists are derived here, so the discount and the parameter above must be
    // set first.
    document->RecalcDocValues();
    EXPECT_EQ(document->ValueRetail, c.ValueRetail);
    EXPECT_EQ(document->ValueRetailWithTax, c.ValueRetailWithTax);
    EXPECT_EQ(document->ValueTax, c.ValueTax);
    EXPECT_EQ(document->ValueRetailNoDiscount, c.ValueRetailNoDiscount);
    EXPECT_EQ(document->ValueRetailWithTaxNoDiscount, c.ValueRetailWithTaxNoDiscount);
    ExpectTaxes(document->Taxes, c.Taxes, "Taxes");
    // TaxesReverse is only compared for reverse-charge rows; other rows leave it unchecked.
    if (c.ReverseCharge) {
        ExpectTaxes(document->TaxesReverse, c.TaxesReverse, "TaxesReverse");
    }
}

// Amounts in ten-thousandths: Raw(366000) is 36.60.
INSTANTIATE_TEST_SUITE_P(
    Cases, TDocumentTotalsTest,
    ::testing::Values(
        TTotalsCase{"one line at 22 percent",
                    {},
                    {{10, 22, 3}},
                    Money(),
                    false,
                    Raw(300000),
                    Raw(366000),
                    Raw(66000),
                    Raw(300000),
                    Raw(366000),
                    {{22, Raw(300000), 6.6, Raw(366000)}},
                    {}},
        // The VAT of a rate is rounded gross minus base; the document VAT is the sum of
        // the line VATs rounded to cents, so it differs from gross minus net by 0.0009.
        TTotalsCase{"rates 22, 9.5 and 0",
                    {},
                    {{8.1967, 22, 1}, {4.5662, 9.5, 2}, {5, 0, 1}},
                    Money(),
                    false,
                    Raw(223291),
                    Raw(250000),
                    Raw(26700),
                    Raw(223291),
                    Raw(250000),
                    {{22, Raw(81967), 1.8033, Raw(100000)},
                     {9.5, Raw(91324), 0.8676, Raw(100000)},
                     {0, Raw(50000), 0, Raw(50000)}},
                    {}},
        TTotalsCase{"item discount",
                    {},
                    {{9, 22, 2, 10}},
                    Money(),
                    false,
                    Raw(180000),
                    Raw(219600),
                    Raw(39600),
                    Raw(200000),
                    Raw(244000),
                    {{22, Raw(180000), 3.96, Raw(219600)}},
                    {}},
        TTotalsCase{"extra discount 10 percent",
                    {},
                    {{100, 22, 1}},
                    Money(10),
                    false,
                    Raw(900000),
                    Raw(1098000),
                    Raw(198000),
                    Raw(1000000),
                    Raw(1220000),
                    {{22, Raw(900000), 19.8, Raw(1098000)}},
                    {}},
        // A return: half-up rounds -0.125 to -0.13, ties-to-even rounds it to -0.12.
        TTotalsCase{"negative quantity",
                    {},
                    {{0.1, 25, -1}, {10, 22, -3}},
                    Money(),
                    false,
                    Raw(-301000),
                    Raw(-367300),
                    Raw(-66300),
                    Raw(-301000),
                    Raw(-367200),
                    {{25, Raw(-1000), -0.03, Raw(-1300)}, {22, Raw(-300000), -6.6, Raw(-366000)}},
                    {}},
        TTotalsCase{"high precision",
                    {"HIGH_PRECISION"},
                    {{1.23456789, 22, 1}},
                    Money(),
                    false,
                    Raw(12346),
                    Raw(15100),
                    Raw(2800),
                    Raw(12346),
                    Raw(15100),
                    {{22, Raw(12346), 0.2754, Raw(15100)}},
                    {}},
        // Lines round half up to cents and the totals are rebuilt from the rate amounts.
        TTotalsCase{"calculate from tax",
                    {"CALC_FROM_TAX"},
                    {{8.1967, 22, 3}, {0.8197, 22, 1}},
                    Money(),
                    false,
                    Raw(254100),
                    Raw(310000),
                    Raw(55900),
                    Raw(254098),
                    Raw(310000),
                    {{22, Raw(254100), 5.59, Raw(310000)}},
                    {}},
        TTotalsCase{"reverse charge",
                    {},
                    {{100, 22, 1}, {50, 9.5, 1}},
                    Money(),
                    true,
                    Raw(1500000),
                    Raw(1500000),
                    Money(),
                    Raw(1500000),
                    Raw(1500000),
                    {{22, Money(), 0, Money()}, {9.5, Money(), 0, Money()}},
                    {{22, Raw(1000000), 22, Raw(1220000)}, {9.5, Raw(500000), 4.75, Raw(547500)}}},
        TTotalsCase{"payment reminder counts each line once",
                    {"WARNING"},
                    {{10, 22, 5}, {5, 22, 2}},
                    Money(),
                    false,
                    Raw(150000),
                    Raw(183000),
                    Raw(33000),
                    Raw(150000),
                    Raw(183000),
                    {{22, Raw(150000), 3.3, Raw(183000)}},
                    {}}),
    [](const auto& row) { return RowName(row.param.Name); });

TEST(TDocumentTest, ExtraDiscountReducesEveryRateButNotTheUndiscountedTotals) {
    // 100.00 net and 122.00 gross in two rates, 10 % off the whole document.
    auto document = MakeDocument(1, {}, {{60, 22, 1}, {40, 0, 1}});
    // DiscountExtra is a percentage, so Money(10) means 10 % off the whole document.
    document->DiscountExtra = Money(10);
    document->RecalcDocValues();
    EXPECT_EQ(document->ValueRetail, Money(90));
    EXPECT_EQ(document->ValueRetailWithTax, Money(101, 8800)); // (73.20 + 40.00) × 0.9
    // The size is asserted so the indexed checks below stay within the list.
    ASSERT_EQ(document->Taxes.size(), 2u);
    EXPECT_EQ(document->Taxes[0].TaxBase, Money(54));
    EXPECT_NEAR(document->Taxes[0].TaxValue, 11.88, 1e-9);
    EXPECT_EQ(document->Taxes[0].SumValue, Money(65, 8800));
    EXPECT_EQ(document->Taxes[1].TaxBase, Money(36));
    EXPECT_EQ(document->Taxes[1].TaxValue, 0.0);
    EXPECT_EQ(document->ValueRetailNoDiscount, Money(100));
}

// The same 1.23456789 net price at default and at HIGH_PRECISION. At default the net price keeps
// four decimals (1.2346), and the price with VAT is 1.2346 × 1.22 = 1.50621, which gives 1.51 in
// cents. At HIGH_PRECISION, 1.23456789 × 1.22 = 1.50617 becomes 1.5062 and the VAT 0.27160 becomes
// 0.2716.
TEST(TDocumentTest, ItemPricesFollowTheDocumentPrecision) {
    auto normal = MakeDocument(1, {}, {{1.23456789, 22, 1}});
    auto precise = MakeDocument(1, {"HIGH_PRECISION"}, {{1.23456789, 22, 1}});
    normal->RecalcDocValues();
    precise->RecalcDocValues();
    EXPECT_EQ(normal->Item(0).PriceRetail, 1.2346);
    EXPECT_EQ(normal->Item(0).PriceRetailWithTax, Money(1, 5100));
    EXPECT_EQ(normal->Item(0).PriceRetailTax, Money(0, 2700)) << "1.23 × 0.22 to cents";
    // HIGH_PRECISION gives a precision of -6, against -2 for a document without it.
    EXPECT_EQ(precise->Precision(), -6);
    EXPECT_EQ(precise->Item(0).PriceRetailWithTax, Money(1, 5062));
    EXPECT_EQ(precise->Item(0).PriceRetailTax, Money(0, 2716));
}

// Under CALC_FROM_TAX a tie rounds half up on a taxed line but to even on a 0 % line.
TEST(TDocumentTest, CalculateFromTaxRoundsLinesHalfUpExceptWithoutVat) {
    // 0.125 is a tie in cents: half up gives 0.13, a 0 % line rounds ties to even.
    auto document = MakeDocument(1, {"CALC_FROM_TAX"}, {{0.125, 22, 1}, {0.125, 0, 1}});
    // This guards that the fixture turned the CALC_FROM_TAX property into the flag; without it the
    // rounding checks below would test the ordinary path.
    ASSERT_TRUE(document->IsCalcFromTax());
    document->RecalcDocValues();
    EXPECT_EQ(document->Item(0).SumRetail, Money(0, 1300));
    EXPECT_EQ(document->Item(1).SumRetail, Money(0, 1200));
}

// With the reverse-charge parameter, each line's VAT is zero and its sums with VAT equal its net
// sums.
TEST(TDocumentTest, ReverseChargeClearsTheVatOfEveryLine) {
    auto document = MakeDocument(1, {}, {{100, 22, 2}});
    document->AddParam("CLEN_76", "1");
    document->RecalcDocValues();
    const TDocItem& item = document->Item(0);
    EXPECT_EQ(item.PriceRetailTax, Money());
    EXPECT_EQ(item.PriceRetailWithTax, Money(100));
    EXPECT_EQ(item.SumRetailWithTax, item.SumRetail);
    EXPECT_EQ(item.SumRetailWithTaxNoDiscount, item.SumRetailNoDiscount);
    // AddParam replaces the existing value. With "0", the recalculation restores VAT: 2 × 100.00 ×
    // 0.22 = 44.00.
    document->AddParam("CLEN_76", "0");
    document->RecalcDocValues();
    EXPECT_EQ(document->ValueTax, Money(44)) << "only the value 1 means reverse charge";
}

// A goods receipt with 12.20 of transport (10.00 without VAT) over goods worth 100.00
// after rebates: 50 less 20 % rebate, and 2 × 30.
std::unique_ptr<TDocument> MakeGoodsReceipt(int typeId, double scale) {
    // Starts from an empty item list; the lines below carry purchase prices instead of retail
    // specs.
    auto document = MakeDocument(typeId, {}, {});
    const struct {
        double NoTax;
        double Rebate1;
        double Qty;
    } lines[] = {{50, 20, 1}, {30, 0, 2}};
    for (const auto& line : lines) {
        TDocItem::TLoadedValues values;
        values.PricePurchaseNoTax = line.NoTax * scale;
        // The rebated price is 50 × (1 − 20/100) = 40 for the first line and 30 × (1 − 0) = 30 for
        // the second, giving 40 + 2 × 30 = 100 of goods.
        values.PricePurchaseNoTaxRebate = line.NoTax * scale * (1 - line.Rebate1 / 100);
        // The cost price starts equal to the rebated price. RecalcDocValues rewrites it on a goods
        // receipt, as the next test shows, and leaves it on other types.
        values.PricePurchaseNoTaxRebateCost = values.PricePurchaseNoTaxRebate;
        values.Rebate1 = line.Rebate1;
        values.TaxIn = 22;
        values.Qty = line.Qty;
        // Each item keeps a pointer back to the document, and the document takes ownership of it.
        document->AddSpecification(std::make_unique<TDocItem>(document.get(), values));
    }
    // The transport is 12.20 with VAT and 10.00 without; the ratio below uses the net amount.
    document->ExtraTransport = Money(12, 2000);
    document->ExtraTransportNoTax = Money(10);
    return document;
}

// The CostsRatio is (100 + 10) / 100 = 1.1. It scales the item cost prices to 40 × 1.1 = 44 and 30
// × 1.1 = 33, and 33 × 1.22 = 40.26 with input VAT.
TEST(TDocumentTest, GoodsReceiptSpreadsExtraCostsOverTheRebatedPurchaseValue) {
    auto document = MakeGoodsReceipt(kGoodsReceiptTypeId, 1);
    document->RecalcDocValues();
    EXPECT_DOUBLE_EQ(document->CostsRatio, 1.1);
    // This goods receipt reports -6 with no HIGH_PRECISION property, while the same receipt with
    // zero purchase value stays at -2 in the next test.
    EXPECT_EQ(document->Precision(), -6);
    EXPECT_EQ(document->Item(0).PricePurchaseNoTaxRebateCost, Money(44));
    EXPECT_EQ(document->Item(1).PricePurchaseNoTaxRebateCost, Money(33));
    EXPECT_EQ(document->Item(1).PricePurchase, Money(40, 2600)) << "33 with 22 % input VAT";
    // (40 + 60) with input VAT, plus the transport with VAT.
    EXPECT_EQ(document->ValuePurchase, Money(134, 2000));
    EXPECT_EQ(document->AllExtraCosts(), Money(12, 2000));
}

// Scale 0 makes every purchase value zero. The ratio then falls back to 1 instead of dividing by
// zero, and the precision stays -2.
TEST(TDocumentTest, CostsRatioIsOneWithoutPurchaseValueOrOutsideGoodsReceipts) {
    auto free = MakeGoodsReceipt(kGoodsReceiptTypeId, 0);
    free->RecalcDocValues();
    EXPECT_EQ(free->CostsRatio, 1.0);
    EXPECT_EQ(free->Precision(), -2);

    // Type 2 still computes the 1.1 ratio, but its item cost price keeps the rebated 40.
    auto invoice = MakeGoodsReceipt(2, 1);
    invoice->RecalcDocValues();
    EXPECT_DOUBLE_EQ(invoice->CostsRatio, 1.1);
    EXPECT_EQ(invoice->Item(0).PricePurchaseNoTaxRebateCost, Money(40))
        << "only the goods receipt moves costs into item prices";
}

// Without items, RecalcDocValues keeps the header totals set by SetDocumentValues, rounded to
// cents: 24.4049 reads back as 24.40 and the VAT as 4.40.
TEST(TDocumentTest, DocumentWithoutItemsKeepsItsHeaderTotals) {
    TDocument document;
    document.SetDocumentValues(10, 12.2, 20, 20.004, 24.4049, 4.4);
    document.RecalcDocValues();
    EXPECT_EQ(document.ValuePurchaseNoTax, Money(10));
    EXPECT_EQ(document.ValuePurchaseNoTaxCosts, Money(10));
    EXPECT_EQ(document.ValueRetail, Money(20)) << "rounded to the document precision";
    EXPECT_EQ(document.ValueRetailWithTax, Money(24, 4000));
    EXPECT_EQ(document.ValueTax, Money(4, 4000));
    EXPECT_TRUE(document.Taxes.empty());
}

// A rate the document lacks yields an entry with zero rate and zero amounts. The size check shows
// the lookup does not add that rate to Taxes.
TEST(TDocumentTest, GetTaxReturnsADetachedEmptyEntryForAnUnknownRate) {
    auto document = MakeDocument(1, {}, {{10, 22, 1}});
    document->RecalcDocValues();
    EXPECT_EQ(document->GetTax(22).TaxBase, Money(10));
    const TDocTax missing = document->GetTax(9.5);
    EXPECT_EQ(missing.TaxRate, 0.0);
    EXPECT_EQ(missing.TaxBase, Money());
    EXPECT_EQ(missing.SumValue, Money());
    EXPECT_EQ(document->Taxes.size(), 1u);
    EXPECT_EQ(document->GetDocBaseValue(9.5), Money());
    // The VAT of the only rate is 10.00 × 0.22 = 2.2, returned as a double.
    EXPECT_NEAR(document->GetDocTaxValue(22), 2.2, 1e-12);
}

// DocUniqId is year, type padded to two digits and number padded to five, joined by dashes. Wider
// values are kept whole: 42 gives 00042, 1234567 stays as is and type 123 stays 123.
TEST(TDocumentTest, DocUniqIdPadsTypeAndNumberWithoutCutting) {
    auto document = MakeDocument(1, {}, {});
    document->BusinessYear = "2024";
    document->SetDocId(42);
    EXPECT_EQ(document->DocUniqId(), "2024-01-00042");
    document->SetDocId(1234567);
    EXPECT_EQ(document->DocUniqId(), "2024-01-1234567");
    // DocType() returns the live type, so the id is read at call time and the changed id shows at
    // once.
    document->DocType()->Id = 123;
    EXPECT_EQ(document->DocUniqId(), "2024-123-1234567");
}

// Without a type the type part is 00. Call00 is "SI00" followed by the DocUniqId.
TEST(TDocumentTest, SettingTheNumberWithoutATypeNumbersAsTypeZero) {
    TDocument document;
    document.BusinessYear = "2024";
    document.SetDocId(7);
    EXPECT_EQ(document.DocUniqId(), "2024-00-00007");
    EXPECT_EQ(document.Call00(), "SI002024-00-00007");
}

// Call00Pantheon uses a two-digit year, three-digit type and six-digit number. Call01 and Call12
// join the digits 20240100042 and add one and two more digits respectively.
TEST(TDocumentTest, PaymentReferencesOfTheDocument) {
    auto document = MakeDocument(1, {}, {});
    document->BusinessYear = "2024";
    document->SetDocId(42);
    EXPECT_EQ(document->Call00(), "SI002024-01-00042");
    EXPECT_EQ(document->Call00Pantheon(), "SI0024-001-000042");
    EXPECT_EQ(document->Call01(), "SI01 202401000427");
    EXPECT_EQ(document->Call12(), "SI12 2024010004203");
    // With a non-digit in the year, the digit-only references return an empty result.
    document->BusinessYear = "20X4";
    EXPECT_FALSE(document->Call01()) << "a body that is not all digits has no reference";
    EXPECT_FALSE(document->Call12());
}

// The expiry date (10th) and delivery date (1st) lie before the new document date (15th), so they
// move to it; the payment date (20th) lies after it and stays. A later, earlier document date
// leaves them where they are.
TEST(TDocumentTest, LaterDatesMoveForwardWithTheDocumentDate) {
    TDocument document;
    document.DateExpire = TDateTime::FromDate(2024, 3, 10);
    document.DateDelivery = TDateTime::FromDate(2024, 3, 1);
    document.DatePayed = TDateTime::FromDate(2024, 3, 20);
    document.SetDateDocument(TDateTime::FromDate(2024, 3, 15));
    EXPECT_EQ(document.DateExpire, TDateTime::FromDate(2024, 3, 15));
    EXPECT_EQ(document.DateDelivery, TDateTime::FromDate(2024, 3, 15));
    EXPECT_EQ(document.DatePayed, TDateTime::FromDate(2024, 3, 20));
    document.SetDateDocument(TDateTime::FromDate(2024, 1, 1));
    EXPECT_EQ(document.DateExpire, TDateTime::FromDate(2024, 3, 15)) << "earlier leaves them";
}

// Precision and the konsig flag come from the type's properties. Setting a null type returns the
// document to -2, not konsig and type id 0.
TEST(TDocumentTest, TypeDecidesFlagsAndPrecision) {
    TDocument document;
    EXPECT_TRUE(document.Properties().IsEmpty());
    auto type = std::make_unique<TDocType>();
    type->Properties = {"HIGH_PRECISION", "KONSIG_TO"};
    document.SetDocType(std::move(type));
    EXPECT_EQ(document.Precision(), -6);
    EXPECT_TRUE(document.IsKonsig());
    document.SetDocType(nullptr);
    EXPECT_EQ(document.Precision(), -2);
    EXPECT_FALSE(document.IsKonsig());
    EXPECT_EQ(document.DocTypeId(), 0);
}

// AddParam returns the entry's index. Adding an existing name removes the old entry and appends
// the new one, so "A" moves from index 0 to 1. Non-text values are stored as text: true becomes
// "1" and 1.5 becomes "1.5".
TEST(TDocumentTest, AddParamReplacesAndMovesToTheEnd) {
    TDocument document;
    EXPECT_EQ(document.AddParam("A", "1"), 0);
    EXPECT_EQ(document.AddParam("B", 2), 1);
    // This overload also takes the extra text, index and visibility stored on the entry.
    EXPECT_EQ(document.AddParam("A", true, "x", 3, false), 1);
    ASSERT_EQ(document.Params.size(), 2u);
    EXPECT_EQ(document.Params[0].ParName, "B");
    EXPECT_EQ(document.Params[1].ParValue, "1");
    EXPECT_EQ(document.Params[1].Extra, "x");
    EXPECT_EQ(document.Params[1].Index, 3);
    EXPECT_FALSE(document.Params[1].Visible);
    EXPECT_EQ(document.AddParam("C", 1.5), 2);
    EXPECT_EQ(document.GetParam("C"), "1.5");
    // HasParam returns the index, or -1 when absent. GetParam returns an empty string for a
    // missing name, and RemoveParam reports whether anything was removed.
    EXPECT_EQ(document.HasParam("a"), -1) << "names compare exactly";
    EXPECT_EQ(document.GetParam("missing"), "");
    EXPECT_TRUE(document.RemoveParam("B"));
    EXPECT_FALSE(document.RemoveParam("B"));
    EXPECT_EQ(document.HasParam("A"), 0);
}

// ItemIndex counts from 1, so the second item reads 2. Inserting at the count appends, but
// inserting, replacing or deleting beyond the last valid position returns false and leaves the
// list unchanged.
TEST(TDocumentTest, ItemListEditsCheckTheirIndex) {
    auto document = MakeDocument(1, {}, {{1, 22, 1}, {2, 22, 1}});
    EXPECT_EQ(document->Item(1).ItemIndex, 2);
    auto extra = std::make_unique<TDocItem>(document.get());
    extra->Description = "new";
    EXPECT_FALSE(document->InsertSpecification(3, std::move(extra)));
    EXPECT_EQ(document->ItemCount(), 2u);
    EXPECT_TRUE(document->InsertSpecification(2, std::make_unique<TDocItem>(document.get())));
    EXPECT_FALSE(document->ReplaceSpecification(3, std::make_unique<TDocItem>(document.get())));
    EXPECT_FALSE(document->DeleteSpecification(3));
    EXPECT_TRUE(document->DeleteSpecification(0));
    EXPECT_EQ(document->ItemCount(), 2u);
    // After deleting position 0, the item priced 2 becomes the first.
    EXPECT_EQ(document->Item(0).PriceRetail, 2.0);
    document->RecalcDocValues();
    document->ClearSpecifications();
    EXPECT_EQ(document->ItemCount(), 0u);
    // Clearing the items also resets ValueRetail, not only the list.
    EXPECT_EQ(document->ValueRetail, Money());
}

TEST(TDocumentTest, AddSpecificationRoundsThePriceWithVatToTheDocumentPrecision) {
    TDocument document;
    auto item = std::make_unique<TDocItem>(&document);
    item->PriceRetailWithTax = Money(1, 2250);
    EXPECT_EQ(document.AddSpecification(std::move(item)), 1);
    EXPECT_EQ(document.Item(0).PriceRetailWithTax, Money(1, 2200)) << "a tie goes to even";
}

TEST(TDocumentTest, FindsItemsByProductPriceDiscountAndText) {
    // The fourth spec field is the discount percentage and the fifth marks the line as a service,
    // as GetServices counting one line shows.
    auto document = MakeDocument(1, {}, {{1, 22, 1}, {2, 22, 1, 10}, {3, 0, 1, 0, true}});
    for (std::size_t i = 0; i < document->ItemCount(); ++i) {
        document->Item(i).ProductId = 7;
        document->Item(i).Description = "line " + std::to_string(i);
    }
    // The finders return a pointer to the first matching item, or nullptr. Description matching is
    // exact and case-sensitive, and an empty text matches nothing.
    EXPECT_EQ(document->FindFirstSpecification(7), &document->Item(0));
    EXPECT_EQ(document->FindFirstSpecificationPrice(7, 3), &document->Item(2));
    EXPECT_EQ(document->FindFirstSpecificationDiscount(7, 10), &document->Item(1));
    EXPECT_EQ(document->FindFirstSpecificationDesc("line 1"), &document->Item(1));
    EXPECT_EQ(document->FindFirstSpecificationDesc("LINE 1"), nullptr);
    EXPECT_EQ(document->FindFirstSpecificationDesc(""), nullptr);
    EXPECT_EQ(document->FindAllSpecifications(7).size(), 3u);
    EXPECT_EQ(document->GetServices().size(), 1u);
    EXPECT_FALSE(document->GetDocHasServices()) << "only the first item is looked at";
}

// An output document owes ValueRetailWithTax and an input document owes ValuePurchase; DuePayment
// subtracts ValuePayed. The tax part is scaled by the share still due: 18 × 75 / 100 = 13.50.
TEST(TDocumentTest, DuePaymentFollowsDirectionAndStockInfluence) {
    TDocument sale;
    auto type = std::make_unique<TDocType>();
    type->DocStockType = TDocumentType::dtOutput;
    sale.SetDocType(std::move(type));
    sale.ValueRetailWithTax = Money(100);
    sale.ValueTax = Money(18);
    sale.ValuePayed = Money(25);
    EXPECT_EQ(sale.DuePaymentValue(), Money(100));
    EXPECT_EQ(sale.DuePayment(), Money(75));
    EXPECT_EQ(sale.DuePaymentTax(), Money(13, 5000));

    // An output type that increases stock is treated as a return, so the amounts due turn
    // negative.
    sale.DocType()->StockInfluence = TDocStockInfluence::dsiIncrease; // a return
    EXPECT_EQ(sale.DuePaymentValue(), Money(-100));
    EXPECT_EQ(sale.DuePayment(), Money(-75));

    TDocument purchase;
    auto input = std::make_unique<TDocType>();
    input->DocStockType = TDocumentType::dtInput;
    input->StockInfluence = TDocStockInfluence::dsiIncrease;
    purchase.SetDocType(std::move(input));
    purchase.ValuePurchase = Money(50);
    purchase.ValuePayed = Money(10);
    EXPECT_EQ(purchase.DuePaymentValue(), Money(50));
    EXPECT_EQ(purchase.DuePayment(), Money(40));

    // With no type nothing is due, so the tax share is zero even though VAT and a payment are set.
    TDocument nothingDue;
    nothingDue.ValuePayed = Money(5);
    nothingDue.ValueTax = Money(1);
    EXPECT_EQ(nothingDue.DuePaymentTax(), Money());
}

// SEPA_INSTALLMENT_COUNT takes precedence over INSTALLMENT_COUNT: 100 / 3 = 33.33 and 100 / 8 =
// 12.50. A non-numeric SEPA count falls back to 3, and with no count the whole total is one
// installment.
TEST(TDocumentTest, InstallmentValueUsesTheSepaCountFirst) {
    TDocument document;
    document.ValueRetailWithTax = Money(100);
    EXPECT_EQ(document.ValueInstallment(), Money(100));
    document.AddParam("INSTALLMENT_COUNT", 3);
    EXPECT_EQ(document.ValueInstallment(), Money(33, 3300));
    document.AddParam("SEPA_INSTALLMENT_COUNT", 8);
    EXPECT_EQ(document.ValueInstallment(), Money(12, 5000));
    document.AddParam("SEPA_INSTALLMENT_COUNT", "x");
    EXPECT_EQ(document.ValueInstallment(), Money(33, 3300));
}

TEST(TDocumentTest, GoodsAndServicesSumsPerRate) {
    auto document =
        MakeDocument(1, {}, {{10, 22, 2}, {5, 9.5, 1}, {20, 22, 1, 0, true}, {3, 9.5, 1, 0, true}});
    document->DiscountExtra = Money(10);
    document->RecalcDocValues();
    EXPECT_EQ(document->ValueRetailMaterials(), Money(22, 5000)); // (20 + 5) × 0.9
    EXPECT_EQ(document->ValueRetailServices(), Money(23));
    // The 22 % goods line is 2 × 10 = 20, less 10 %, which gives 18.00. The 9.5 % service line is
    // 3 × 0.9 = 2.70.
    EXPECT_EQ(document->GetDocBaseMaterials(22), Money(18));
    EXPECT_EQ(document->GetDocBaseMaterials(0), Money(22, 5000)) << "0 takes every rate";
    EXPECT_EQ(document->GetDocBaseServices(9.5), Money(2, 7000));
    EXPECT_EQ(document->GetDocTaxMaterials(22), Money(3, 9600)); // 2.20 × 2 × 0.9
}

// A loaded item rebuilds its undiscounted price as 8 / (1 − 0.20) = 10 and its price with VAT as 8
// × 1.095 = 8.76. Without a document its precision is -2.
TEST(TDocumentTest, ItemConstructorsDeriveTheUndiscountedPrice) {
    TDocItem::TLoadedValues values;
    values.PriceRetail = 8;
    values.Discount = 20;
    values.Tax = 9.5;
    const TDocItem loaded(nullptr, values);
    EXPECT_EQ(loaded.PriceRetailOriginal, Money(10));
    EXPECT_EQ(loaded.PriceRetailWithTax, Money(8, 7600));
    EXPECT_EQ(loaded.Precision, -2);
    values.Discount = 100;
    EXPECT_EQ(TDocItem(nullptr, values).PriceRetailOriginal, Money()) << "no division by 0";

    TDocItemProduct product;
    product.Id = 3;
    product.ItemName = "Kava";
    product.PriceRetail = Money(2);
    product.PriceRetailWithTax = Money(2, 4400);
    product.Tax = 22;
    // The last argument is the discount: 2.00 less 25 % gives a price of 1.5, while
    // PriceRetailOriginal keeps 2.00.
    const TDocItem fromProduct(nullptr, product, 2, 1, 25);
    EXPECT_EQ(fromProduct.PriceRetail, 1.5);
    EXPECT_EQ(fromProduct.PriceRetailOriginal, Money(2));
    EXPECT_EQ(fromProduct.Description, "Kava");
    EXPECT_FALSE(fromProduct.IsService);
    // Without a product, the line is treated as a service with product id 0.
    const TDocItem freeText(nullptr, std::nullopt, 1, 1, 0);
    EXPECT_TRUE(freeText.IsService);
    EXPECT_EQ(freeText.ProductId, 0);

    // A cloned item is marked new, drops its product and index, and keeps its prices.
    auto clone = fromProduct.Clone(nullptr);
    EXPECT_TRUE(clone->IsNew);
    EXPECT_FALSE(clone->Product);
    EXPECT_EQ(clone->ItemIndex, 0);
    EXPECT_EQ(clone->PriceRetailOriginal, Money(2));
}

} // namespace
} // namespace vesk

namespace vesk::test {
namespace {

// Document cloning copies the type, numbering, texts, warnings and items, including each item's
// product. Changes made to the source afterwards must not show in the copy.
TEST(TDocumentCloneTest, CopiesEverythingAndStaysApart) {
    TDocument original;
    auto type = std::make_unique<TDocType>();
    type->Id = 9;
    // The stored NO_PRINT property is what gives the copy the dpNoPrint flag checked below.
    type->SetStoredProperties("NO_PRINT");
    original.SetDocType(std::move(type));
    original.SetDocId(42);
    original.BusinessYear = "2026";
    original.Link = "HOSTEL:7";
    original.Warnings = {"ni potrjen"};
    auto item = std::make_unique<TDocItem>(&original);
    item->Description = "Pivo";
    item->Qty = 2;
    item->Factor = 3;
    TDocItemProduct product;
    product.TypeParams = "PRINT_SEC";
    item->Product = product;
    (void)original.AddSpecification(std::move(item));
    // Unlike TDocItem::Clone, cloning the whole document must keep this cleared IsNew flag.
    original.Item(0).IsNew = false;

    // The copy is taken before the source's quantity, type id and link are changed.
    const auto copy = original.Clone();
    original.Item(0).Qty = 5;
    original.DocType()->Id = 1;
    original.Link.clear();

    EXPECT_EQ(copy->DocId(), 42);
    EXPECT_EQ(copy->DocTypeId(), 9);
    EXPECT_TRUE(copy->Has(TDocumentProperty::dpNoPrint));
    EXPECT_EQ(copy->BusinessYear, "2026");
    EXPECT_EQ(copy->Link, "HOSTEL:7");
    EXPECT_EQ(copy->Warnings, std::vector<std::string>{"ni potrjen"});
    ASSERT_EQ(copy->ItemCount(), 1u);
    EXPECT_EQ(copy->Item(0).Qty, 2);
    EXPECT_EQ(copy->Item(0).Factor, 3);
    EXPECT_FALSE(copy->Item(0).IsNew);
    ASSERT_TRUE(copy->Item(0).Product);
    EXPECT_EQ(copy->Item(0).Product->TypeParams, "PRINT_SEC");
}

} // namespace
} // namespace vesk::test
