/*
 * Checks how stock items are read and priced: TStockItem::FromRow on a text-only,
 * view_stock-shaped row, and the order in which its price setters derive the purchase price with
 * tax, the retail price with tax and the margin. Further tests cover the rounding of the price
 * setters, the fixed-width factory serial, EAN check digits for widths 13 and 8, and the
 * single-SELECT check.
 */
#include "stock/TStockItem.h"

#include "data/TDataset.h"
#include "stock/TFactorySerialNumber.h"
#include "stock/TStockDAL.h"

#include <gtest/gtest.h>

#include <map>

namespace vesk {
namespace {

/// One `view_stock`-shaped row with the given texts (other columns NULL), cursor on it.
TDataset Row(const std::map<std::string, std::string>& values) {
    // Every column is text, so FromRow must convert numbers and dates from strings. All columns
    // are added before the one row is appended and filled.
    TDataset row;
    for (const auto& [name, value] : values)
        EXPECT_TRUE(row.AddColumn(name, TFieldType::Text));
    row.Append();
    for (const auto& [name, value] : values)
        EXPECT_TRUE(row.SetField(name, TFieldValue(value)));
    return row;
}

// The stored purchase price with tax is ignored: the input tax rate, set after it, derives it
// from the price without tax. The retail price with tax comes from the output rate set after
// the retail price, and the margin from the price without tax set before both.
TEST(TStockItemTest, RowMappingAppliesThePriceSettersInTheirOrder) {
    auto row = Row({{"ID", "17"},
                    {"IS_ACTIVE", "1"},
                    {"IS_SERVICE", "0"},
                    {"NAME", "Čaj šipek"},
                    {"EAN", "3837001000114"},
                    {"PARTNER_PROD_ID", "D0011"},
                    {"BOM", "0"},
                    {"SELL_FACTOR", "1.0000"},
                    {"DATE_ENTRY", "2024-03-01 14:07:09"},
                    {"PRICE_PURCHASE_NOTAX", "1.03125"},
                    {"PRICE_PURCHASE", "99.0000"},
                    {"PRICE_PURCHASE_ORI", "1.2000"},
                    {"TAX_IN", "22.0000"},
                    {"PRICE_RETAIL", "2.500000"},
                    {"TAX", "9.5000"},
                    {"DEFAULT_REBATE", "5.0000"},
                    {"STOCK", "12.5000"},
                    {"KONSIG_FROM", "1.0000"},
                    {"COUNTRY_ORIGIN", "705"},
                    {"WEIGHT_PACK_GLASS", "0.3500"}});
    const auto item = TStockItem::FromRow(row);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Id, 17);
    EXPECT_TRUE(item->Active);
    EXPECT_FALSE(item->IsService);
    EXPECT_EQ(item->ItemName, "Čaj šipek");
    EXPECT_EQ(item->PartnerItemId, "D0011");
    EXPECT_EQ(item->EntryDate.Year(), 2024);
    EXPECT_EQ(item->EntryDate.Hour(), 14);
    // 1.03125 (exact in binary) to four decimals, the half going to the even neighbour.
    EXPECT_EQ(item->PricePurchaseNoTax, Money(1, 312));
    // 1.0312 x 1.22 = 1.258064
    EXPECT_EQ(item->PricePurchase(), Money(1, 2581)) << "TaxIn must replace PRICE_PURCHASE";
    EXPECT_EQ(item->PricePurchaseOri, Money(1, 2000));
    EXPECT_EQ(item->PriceRetail(), Money(2, 5000));
    // 2.5000 × 1.095 = 2.7375 with the 9.5 % output tax.
    EXPECT_EQ(item->PriceRetailWithTax(), Money(2, 7375));
    EXPECT_NEAR(item->Marza(), 142.4360, 1e-4); // 2.5 / 1.0312 - 1
    EXPECT_DOUBLE_EQ(item->Tax(), 9.5);
    EXPECT_DOUBLE_EQ(item->TaxIn(), 22.0);
    EXPECT_DOUBLE_EQ(item->DefaultRebate, 5.0);
    EXPECT_DOUBLE_EQ(item->Stock, 12.5);
    EXPECT_DOUBLE_EQ(item->StockKonsigFrom, 1.0);
    EXPECT_EQ(item->IstatCountryCreate, 705);
    EXPECT_DOUBLE_EQ(item->WeightPackGlass, 0.35);
}

TEST(TStockItemTest, PriceSettersRoundHalvesToEvenAndKeepTheMarginWithoutPurchasePrice) {
    TStockItem item;
    item.SetPriceRetail(1.03125); // exact in binary: a true tie, to the even neighbour
    EXPECT_EQ(item.PriceRetail(), Money(1, 312));
    EXPECT_DOUBLE_EQ(item.Marza(), 0.0) << "no purchase price: the margin keeps its value";
    item.PricePurchaseNoTax = Money(1, 0);
    item.SetPriceRetail(1.5);
    // 1.5 / 1.0 - 1 = 50 %.
    EXPECT_DOUBLE_EQ(item.Marza(), 50.0);
    item.PricePurchaseNoTax = Money();
    // With the purchase price cleared again, setting 3 leaves the margin at 50.
    item.SetPriceRetail(3);
    EXPECT_DOUBLE_EQ(item.Marza(), 50.0);
    item.SetTax(22);
    // 3 × 1.22 = 3.66.
    EXPECT_EQ(item.PriceRetailWithTax(), Money(3, 6600));
    item.SetPricePurchase(0.03136);
    // 0.03136 rounds to four decimals as 0.0314.
    EXPECT_EQ(item.PricePurchase(), Money(0, 314));
}

TEST(TStockItemTest, FullSerialPadsEachPartAndKeepsLongNumbers) {
    TFactorySerialNumber serial;
    serial.Year = 4;
    serial.Serie = 12;
    serial.SerialNumber = 345;
    // Year 4 gives "04", series 12 gives "00012" and number 345 gives "000000345": 2 + 5 + 9
    // digits.
    EXPECT_EQ(serial.FullSerial(), "0400012000000345");
    serial.Year = 2024;
    serial.SerialNumber = 1234567890;
    // 2024 and the 10-digit number exceed their widths and are written in full: 2024, 00012,
    // 1234567890.
    EXPECT_EQ(serial.FullSerial(), "2024000121234567890");
}

TEST(TStockItemTest, EanCheckDigitWeighsEvenPositionsForWidth13AndOddForWidth8) {
    struct Case {
        const char* Digits;
        int Width;
        int Check;
    };
    // For 380000000007 at width 13, the even positions 8, 0, 0, 0, 0, 7 weigh 3, giving 45, and
    // the odd ones add 3, giving 48, so the check digit 2 makes 50. For 3800007 at width 8, the
    // odd positions 3, 0, 0, 7 weigh 3, giving 30, plus 8 gives 38, so the check is 2.
    const Case cases[] = {
        {"380000000007", 13, 2}, // 3800000000072
        {"3800007", 8, 2},       // 38000072
        {"383700100001", 13, 5}, // demo espresso 3837001000015
        {"9638507", 8, 4},       // 96385074, a published EAN-8
        {"400638133393", 13, 1}, // 4006381333931, a published EAN-13
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStockDAL::EanCheckDigit(c.Digits, c.Width), c.Check) << c.Digits;
}

TEST(TStockItemTest, IsSingleSelectRefusesEverythingButOnePlainSelect) {
    struct Case {
        const char* Sql;
        bool Accepted;
    };
    // Semicolons, "--" and double quotes inside string literals are accepted. A trailing
    // semicolon, a second statement, a non-SELECT, INTO OUTFILE, any comment form, an open quote,
    // a longer keyword and empty text are refused.
    const Case cases[] = {
        {"SELECT * FROM view_stock WHERE STOCK > 0", true},
        {"  select ID, NAME from view_stock where NAME = 'a;b' or NAME = \"--x\"", true},
        {"Select * From view_stock Where NAME = 'it''s'", true},
        {"SELECT * FROM view_stock;", false},
        {"SELECT 1; DROP TABLE products", false},
        {"DELETE FROM products", false},
        {"SELECT * FROM view_stock INTO OUTFILE '/tmp/x'", false},
        {"SELECT 1 /*! ; DROP TABLE products */", false},
        {"SELECT 1 -- comment", false},
        {"SELECT 1 # comment", false},
        {"SELECT 'unterminated", false},
        {"SELECTX 1", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStockDAL::IsSingleSelect(c.Sql), c.Accepted) << c.Sql;
}

} // namespace
} // namespace vesk
