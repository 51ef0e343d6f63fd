// The rules of the inventory counting screen against the demo database: which codes are
// looked up, what a scan shows, how an entry updates or appends a line, that services are
// not counted, and that the counts are stored as they are entered.

#include "sale/TInventoryCount.h"

#include "data/TTableManager.h"
#include "documents/DocDbFixture.h"
#include "platform/TSystemClock.h"
#include "sale/TInventoryServices.h"
#include "stock/TStockManager.h"
#include "stock/TTableManagerStockTables.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

Money Amount(const char* text) {
    return Money::FromDouble(std::stod(text));
}

// The price with tax is exact decimal arithmetic: a double product lands on the wrong side
// of a tie (0,0025 × 1,22 is 0,00305, a double says 0,0030500000000000004).
TEST(TInventoryPriceWithTaxTest, RoundsExactlyToFourDecimalsTiesToEven) {
    struct TCase {
        const char* Net;
        double Rate;
        std::int64_t Raw;
    };
    const TCase cases[] = {
        {"0.0025", 22, 30},    // 0,00305 tie: 0 is even
        {"0.0275", 22, 336},   // 0,03355 tie: 6 is even
        {"0.0375", 22, 458},   // 0,04575 tie: 8 is even
        {"0.07", 9.5, 766},    // 0,07665 tie at a broken rate
        {"1.0001", 50, 15002}, // 1,50015 tie upwards
        {"10", 22, 122000},    // no rounding
        {"0.6639", 22, 8100},  // 0,809958 rounds up
        {"-0.0375", 22, -458}, // a negative price keeps the rule
        {"5", 0, 50000},       // no tax
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(TInventoryCount::PriceWithTax(Amount(entry.Net), entry.Rate).Raw(), entry.Raw)
            << entry.Net << " at " << entry.Rate << " %";
    }
}

class TInventoryCountTest : public test::DocDbTest {
protected:
    void SetUp() override {
        DocDbTest::SetUp();
        tables_ = std::make_unique<TTableManager>(Till().Connection, clock_);
        stockTables_ = std::make_unique<TTableManagerStockTables>(*tables_);
        stock_ = std::make_unique<TStockManager>(&Till().Connection, stockTables_.get());
        services_ = std::make_unique<TInventoryServices>(*stock_, Manager());
    }

    /// A stored working inventory ("Popisni list") holding the products with their counts.
    int NewInventory(const std::vector<std::pair<int, double>>& lines) {
        auto document = Till().NewDocument(kInventoryType, 1, lines);
        const int id = Manager().Save(document.get(), false, false);
        EXPECT_GT(id, 0) << "inventory document not stored";
        return id;
    }

    static constexpr int kInventoryType = 99;
    TSystemClock clock_;
    std::unique_ptr<TTableManager> tables_;
    std::unique_ptr<TTableManagerStockTables> stockTables_;
    std::unique_ptr<TStockManager> stock_;
    std::unique_ptr<TInventoryServices> services_;
};

// Only the 13th character starts a look-up: a product whose code is the first twelve
// characters of another one's is never found by them.
TEST_F(TInventoryCountTest, LooksUpFromTheThirteenthCharacter) {
    ASSERT_TRUE(Sql().Exec("UPDATE products SET EAN = '383700100001' WHERE ID = 3"));
    auto document = Manager().Load(NewInventory({}));
    ASSERT_NE(document, nullptr);
    TInventoryCount count(*document, *services_);

    const std::string code = "3837001000015";
    for (std::size_t length = 1; length < code.size(); ++length) {
        EXPECT_EQ(count.SetCode(code.substr(0, length)), TInventoryCount::TLookup::NotTried)
            << length << " characters";
        EXPECT_FALSE(count.KeptProduct().has_value()) << length << " characters";
    }
    ASSERT_EQ(count.SetCode(code), TInventoryCount::TLookup::Found);
    EXPECT_EQ(count.KeptProduct()->Id, 1);
    EXPECT_EQ(count.KeptProduct()->Name, "Espresso");

    struct TCase {
        std::string Code;
        TInventoryCount::TLookup Expected;
    };
    const TCase cases[] = {
        {"383700100001", TInventoryCount::TLookup::NotTried}, // product 3's own code
        {"čččččččččččč", TInventoryCount::TLookup::NotTried}, // 12 letters, 24 bytes
        {"9999999999999", TInventoryCount::TLookup::NotFound},
        {"383700100001%", TInventoryCount::TLookup::NotFound}, // never a pattern
        {"3837001000169", TInventoryCount::TLookup::Found},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(count.SetCode(entry.Code), entry.Expected) << entry.Code;
    }
}

// A scan shows the counted quantity of a counted product and the stock of another; an entry
// updates the counted line and appends a new one, both marked changed, prices from "Cena"
// with the tax added exactly.
TEST_F(TInventoryCountTest, UpdatesACountedLineAndAppendsANewOne) {
    const int id = NewInventory({{1, 5}, {2, 4}});
    auto document = Manager().Load(id);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->ItemCount(), 2U);
    TInventoryCount count(*document, *services_);

    ASSERT_EQ(count.SetCode("3837001000015"), TInventoryCount::TLookup::Found);
    EXPECT_DOUBLE_EQ(count.ShownQuantity(), 5.0) << "the counted quantity, not the stock";
    auto written = count.Write(7, Amount("0.0275"));
    ASSERT_EQ(written.Result, TInventoryCount::TWriteResult::Written);
    EXPECT_EQ(written.Row, 0U);
    EXPECT_TRUE(written.Saved);

    const auto stock =
        std::stod(Sql().Value("SELECT STOCK FROM view_stock WHERE ID = 16").value_or("-1"));
    ASSERT_EQ(count.SetCode("3837001000169"), TInventoryCount::TLookup::Found);
    EXPECT_DOUBLE_EQ(count.ShownQuantity(), stock) << "an uncounted product shows its stock";
    EXPECT_EQ(count.ShownPrice(), Amount("0.6639"));
    written = count.Write(3.5, Amount("0.0375"));
    ASSERT_EQ(written.Result, TInventoryCount::TWriteResult::Written);
    EXPECT_EQ(written.Row, 2U);

    const auto rows = count.Rows();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_TRUE(rows[0].Changed);
    EXPECT_FALSE(rows[1].Changed) << "an untouched line";
    EXPECT_TRUE(rows[2].Changed);
    EXPECT_EQ(rows[2].ProductId, 16);
    EXPECT_EQ(rows[2].EAN, "3837001000169");
    EXPECT_EQ(rows[2].EM, "kos");
    EXPECT_DOUBLE_EQ(rows[2].Qty, 3.5);

    const TDocItem& updated = document->Item(0);
    EXPECT_DOUBLE_EQ(updated.Qty, 7);
    EXPECT_EQ(updated.PricePurchaseNoTax, Amount("0.0275"));
    EXPECT_EQ(updated.PricePurchaseNoTaxRebate, Amount("0.0275"));
    EXPECT_EQ(updated.PricePurchaseNoTaxRebateCost, Amount("0.0275"));
    // The purchase price with tax the document itself derives again from the input tax
    // when it is stored; the original purchase price keeps the count's own.
    EXPECT_EQ(updated.PricePurchaseOriginal.Raw(), 336);
    const TDocItem& appended = document->Item(2);
    EXPECT_EQ(appended.ProductId, 16);
    EXPECT_EQ(appended.Description, "Mineralna voda 0,25 l");
    EXPECT_DOUBLE_EQ(appended.Tax, 22);
    EXPECT_EQ(appended.PricePurchaseNoTaxRebateCost, Amount("0.0375"));
    EXPECT_EQ(appended.PricePurchaseOriginal.Raw(), 458);

    // Scanning the counted product again shows the new count.
    ASSERT_EQ(count.SetCode("3837001000169"), TInventoryCount::TLookup::Found);
    EXPECT_DOUBLE_EQ(count.ShownQuantity(), 3.5);
    EXPECT_EQ(count.ShownPrice(), Amount("0.0375"));
}

// Entries that must change nothing: no code, a code without a product after a good scan (the
// kept product is dropped), and a service.
TEST_F(TInventoryCountTest, BooksNothingWithoutACountableProduct) {
    ASSERT_TRUE(Sql().Exec("UPDATE products SET EAN = '2000000000947' WHERE ID = 94"));
    auto document = Manager().Load(NewInventory({{1, 5}}));
    ASSERT_NE(document, nullptr);
    TInventoryCount count(*document, *services_);

    EXPECT_EQ(count.Write(9, Amount("1")).Result, TInventoryCount::TWriteResult::NoCode);

    ASSERT_EQ(count.SetCode("3837001000015"), TInventoryCount::TLookup::Found);
    ASSERT_EQ(count.SetCode("3837001000999"), TInventoryCount::TLookup::NotFound);
    EXPECT_FALSE(count.KeptProduct().has_value());
    EXPECT_EQ(count.Write(9, Amount("1")).Result, TInventoryCount::TWriteResult::NoProduct);

    ASSERT_EQ(count.SetCode("2000000000947"), TInventoryCount::TLookup::Found);
    EXPECT_TRUE(count.KeptProduct()->IsService);
    EXPECT_EQ(count.Write(9, Amount("1")).Result, TInventoryCount::TWriteResult::Service);

    ASSERT_EQ(document->ItemCount(), 1U);
    EXPECT_DOUBLE_EQ(document->Item(0).Qty, 5);
    EXPECT_FALSE(count.Rows()[0].Changed);
    EXPECT_FALSE(count.HasUnsavedEntries());
}

// The counts are in the database as soon as they are entered: a till that starts again
// after the screen was closed loads them.
TEST_F(TInventoryCountTest, CountsSurviveTheScreenAndARestart) {
    const int id = NewInventory({{1, 5}});
    {
        auto document = Manager().Load(id);
        ASSERT_NE(document, nullptr);
        TInventoryCount count(*document, *services_);
        ASSERT_EQ(count.SetCode("3837001000015"), TInventoryCount::TLookup::Found);
        ASSERT_TRUE(count.Write(12, Amount("0.5")).Saved);
        ASSERT_EQ(count.SetCode("3837001000169"), TInventoryCount::TLookup::Found);
        ASSERT_TRUE(count.Write(2, Amount("0.6639")).Saved);
        EXPECT_FALSE(count.HasUnsavedEntries());
    }
    test::TTill restarted(Database().Params());
    ASSERT_TRUE(restarted.Ok);
    auto reloaded = restarted.Manager->Load(id);
    ASSERT_NE(reloaded, nullptr);
    ASSERT_EQ(reloaded->ItemCount(), 2U);
    EXPECT_EQ(reloaded->Item(0).ProductId, 1);
    EXPECT_DOUBLE_EQ(reloaded->Item(0).Qty, 12);
    EXPECT_EQ(reloaded->Item(0).PricePurchaseNoTax, Amount("0.5"));
    EXPECT_EQ(reloaded->Item(0).PricePurchaseOriginal, Amount("0.61"));
    EXPECT_EQ(reloaded->Item(1).ProductId, 16);
    EXPECT_DOUBLE_EQ(reloaded->Item(1).Qty, 2);
    EXPECT_EQ(reloaded->Item(1).PricePurchaseOriginal, Amount("0.81"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM doc_headers WHERE DOC_TYPE = 99 AND ID = "
                    + std::to_string(id)),
              1)
        << "the same document, not a new one";
}

// Start-up in inventory mode counts on the one open working inventory of the year: none,
// a closed one or two open ones give nothing to count on.
TEST_F(TInventoryCountTest, OpenInventoryOnlyWhenThereIsExactlyOne) {
    const int year = std::stoi(Manager().New(kInventoryType, 1)->BusinessYear);
    ASSERT_TRUE(Sql().Exec("UPDATE doc_headers SET STATUS = 5 WHERE DOC_TYPE = 99"));
    EXPECT_EQ(services_->OpenInventory(year), nullptr) << "none open";

    const int first = NewInventory({{1, 5}});
    auto open = services_->OpenInventory(year);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Uniq, first);
    EXPECT_EQ(open->ItemCount(), 1U);
    EXPECT_EQ(services_->OpenInventory(year - 1), nullptr) << "another year";

    const int second = NewInventory({});
    EXPECT_EQ(services_->OpenInventory(year), nullptr) << "two open";
    ASSERT_TRUE(
        Sql().Exec("UPDATE doc_headers SET STATUS = 5 WHERE ID = " + std::to_string(second)));
    ASSERT_NE(services_->OpenInventory(year), nullptr);
}

} // namespace
} // namespace vesk
