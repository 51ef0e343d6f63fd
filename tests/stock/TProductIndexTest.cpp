// The in-memory product index: it must find what the product list's SQL search finds, scan
// codes to ids, and follow changes made by other workstations.

#include "stock/TProductIndex.h"

#include "data/TDataset.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "platform/TSystemClock.h"
#include "stock/TProductSearch.h"
#include "stock/TStockDAL.h"
#include "stock/TStockManager.h"
#include "stock/TTableManagerStockTables.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

namespace vesk {
namespace {

using enum TStockFilters;

// An active row with stock 1, so it passes the active and on-stock filters unless a test changes
// it.
TProductIndexRow Row(int id, const std::string& name, const std::string& ean = {}) {
    TProductIndexRow row;
    row.Id = id;
    row.Name = name;
    row.EAN = ean;
    row.Active = true;
    row.Stock = 1;
    return row;
}

// Search returns index positions; this maps each one to its product id with Id and keeps the
// order. When more is given, it is passed through to Search.
std::vector<int> Ids(const TProductIndex& index, const TProductIndexQuery& query,
                     bool* more = nullptr) {
    std::vector<int> ids;
    for (const auto position : index.Search(query, more)) {
        ids.push_back(index.Id(position));
    }
    return ids;
}

// The default limit of 1000 is above every row count here, so results are not cut short.
TProductIndexQuery Text(const std::string& text, std::size_t limit = 1000) {
    TProductIndexQuery query;
    query.Text = text;
    query.Limit = limit;
    return query;
}

// Short texts are confirmed product by product, long ones through their letter triples: both
// ways must give the same answers.
TEST(ProductIndex, ShortAndLongTextsFindTheSame) {
    // Rows are given out of id order; the answers come back in id order.
    std::vector<TProductIndexRow> rows = {Row(3, "Kapučino", "3837001000039"),
                                          Row(1, "Espresso", "3837001000015"),
                                          Row(10, "ČAJ kamilica"), Row(11, "Čaj šipek")};
    rows[1].Manufacturer = "Kavarna Pražarna";
    // The text of parameter 5 is searched like the name.
    rows[0].Params[5] = "brez laktoze";
    const TProductIndex index(std::move(rows));
    EXPECT_EQ(Ids(index, Text("ča")), (std::vector{10, 11})) << "letter case of Č ignored";
    EXPECT_EQ(Ids(index, Text("čaj")), (std::vector{10, 11}));
    EXPECT_EQ(Ids(index, Text("caj")), std::vector<int>{}) << "č is no c";
    EXPECT_EQ(Ids(index, Text("PRAŽ")), std::vector{1}) << "manufacturer names are searched";
    EXPECT_EQ(Ids(index, Text("laktoze")), std::vector{3}) << "and the parameters";
    EXPECT_EQ(Ids(index, Text("a")), (std::vector{1, 3, 10, 11})) << "in id order";
    // "ino" ends the name of product 3 and "esp" starts that of product 1; text spanning a newline
    // matches neither.
    EXPECT_EQ(Ids(index, Text("ino\nesp")), std::vector<int>{}) << "never across two columns";
}

TEST(ProductIndex, DigitsAlsoMatchIdsAndBarCodes) {
    std::vector<TProductIndexRow> rows = {Row(15, "Kuhano vino", "3837001000152"),
                                          Row(152, "Rebula 0,75 l", "3837001000411"),
                                          Row(7, "Vroča čokolada", "")};
    rows[2].ExtraEans = {"2000000001527"};
    rows[1].SupplierCode = "X152";
    const TProductIndex index(std::move(rows));
    // "152" is in product 7's extra code 2000000001527, in product 15's main code 3837001000152,
    // and in product 152's supplier code X152 and its id.
    EXPECT_EQ(Ids(index, Text("152")), (std::vector{7, 15, 152}))
        << "extra code, main code, supplier code and id";
    EXPECT_EQ(Ids(index, Text("15")), (std::vector{7, 15, 152}));
    // "41" occurs only in 3837001000411.
    EXPECT_EQ(Ids(index, Text("41")), std::vector{152}) << "inside a main code";
    EXPECT_EQ(Ids(index, Text("0,75")), std::vector{152});
    // "X15" holds a letter, yet still reaches the supplier code X152.
    EXPECT_EQ(Ids(index, Text("X15")), std::vector{152}) << "letters skip the codes";
    EXPECT_EQ(index.IdByCode("3837001000411"), 152);
    EXPECT_EQ(index.IdByCode("2000000001527"), 7);
    // 12 of the 13 digits give no id.
    EXPECT_EQ(index.IdByCode("383700100041"), std::nullopt) << "whole codes only";

    // With PROD_SEARCH_EAN "0" digits look in the main code only; a scan still knows them.
    TProductIndexQuery mainOnly = Text("152");
    mainOnly.ExtraCodes = false;
    // With ExtraCodes off, product 7 drops out, because "152" was only in its extra code. The
    // whole extra code then finds nothing by search, while IdByCode still maps it.
    EXPECT_EQ(Ids(index, mainOnly), (std::vector{15, 152}));
    mainOnly.Text = "2000000001527";
    EXPECT_EQ(Ids(index, mainOnly), std::vector<int>{});
    EXPECT_EQ(index.IdByCode("2000000001527"), 7);
}

TEST(ProductIndex, SharedCodeIsLeftToTheDatabase) {
    // Two products share code 111, so IdByCode gives no id for it; the unique code 333 still maps.
    const TProductIndex index({Row(1, "A", "111"), Row(2, "B", "111"), Row(3, "C", "333")});
    EXPECT_EQ(index.IdByCode("111"), std::nullopt);
    EXPECT_EQ(index.IdByCode("333"), 3);
}

TEST(ProductIndex, LimitOrderAndFilters) {
    std::vector<TProductIndexRow> rows;
    // Ids 1 to 50 get names from "Artikel 99" down to "Artikel 50", so name order runs opposite to
    // id order.
    for (int id = 1; id <= 50; ++id) {
        rows.push_back(Row(id, "Artikel " + std::to_string(100 - id)));
    }
    rows[0].Stock = 0;        // id 1: nothing on stock
    rows[1].IsService = true; // id 2: a service without stock
    rows[1].Stock = 0;
    rows[2].Active = false;      // id 3
    rows[3].IsPublic = false;    // id 4
    rows[4].IsBill = true;       // id 5
    rows[5].TypeId = 8;          // id 6
    rows[6].StockKonsigFrom = 2; // id 7: only on consignment
    rows[6].Stock = 0;
    const TProductIndex index(std::move(rows));

    bool more = false;
    // A limit of 3 returns the first three ids and sets more; a limit of 100 returns every match
    // and clears it.
    EXPECT_EQ(Ids(index, Text("art", 3), &more), (std::vector{1, 2, 3}));
    EXPECT_TRUE(more);
    // 49 of 50: with no filter set, the rows without stock, inactive, hidden or typed are still
    // found.
    EXPECT_EQ(Ids(index, Text("art", 100), &more).size(), 49U) << "bill-only products never";
    EXPECT_FALSE(more);

    // "artikel 5" matches "Artikel 50" to "Artikel 59", that is ids 50 down to 41; name order
    // takes the three smallest names.
    TProductIndexQuery byName = Text("artikel 5", 3);
    byName.OrderByName = true;
    EXPECT_EQ(Ids(index, byName), (std::vector{50, 49, 48})) << "Artikel 50, 51, 52";

    TProductIndexQuery panel = Text("");
    // Product 2 passes as a service and product 7 through its consignment stock, although both
    // have 0 on stock.
    panel.Filter = {fOnStock, fServices, fKonsigFrom, fActive, fOnlyPublic};
    const auto panelIds = Ids(index, panel);
    EXPECT_EQ(std::vector(panelIds.begin(), panelIds.begin() + 4), (std::vector{2, 6, 7, 8}))
        << "no stock (1), inactive (3), hidden (4) and bill-only (5) are left out";

    TProductIndexQuery list = Text("");
    list.Filter = {fOnStock, fServices, fActive, fOnlyPublic};
    // CategoryId 8 matches the TypeId set on product 6.
    list.CategoryId = 8;
    EXPECT_EQ(Ids(index, list), std::vector{6});
    list.CategoryId = 0;
    // Products 1, 3, 4 and 5 are filtered out and 2 is excluded, so 6 comes first.
    list.ExcludeId = 2;
    EXPECT_EQ(Ids(index, list).front(), 6) << "the divider is never listed";
}

// The index answers what the product list's own SQL search answers, on the demo products.
class ProductIndexDatabaseTest : public test::DemoDatabaseTest {
protected:
    // Builds a stock manager over a table manager on its own connection, so FromSql runs the
    // product list's own search.
    void SetUp() override {
        connection_ = std::make_unique<TDbConnection>(Database().Params());
        ASSERT_TRUE(connection_->Connect());
        tableManager_ = std::make_unique<TTableManager>(*connection_, clock_);
        tables_ = std::make_unique<TTableManagerStockTables>(*tableManager_);
        stock_ = std::make_unique<TStockManager>(connection_.get(), tables_.get());
    }

    // Runs the list's SQL search for the text and filter mode, ordered by id, and collects the
    // ids. The stock argument lets a test use a manager built after changing settings.
    std::set<int> FromSql(const std::string& text, TStockFilterMode mode,
                          TStockManager* stock = nullptr) {
        std::set<int> ids;
        auto dataset =
            (stock ? stock : stock_.get())->View(text, mode, {}, false, 0, TStockOrder::Id);
        EXPECT_NE(dataset, nullptr) << text;
        for (dataset->First(); dataset && !dataset->Eof(); dataset->Next()) {
            ids.insert(static_cast<int>(dataset->AsInt64("ID")));
        }
        return ids;
    }

    TSystemClock clock_;
    std::unique_ptr<TDbConnection> connection_;
    std::unique_ptr<TTableManager> tableManager_;
    std::unique_ptr<TTableManagerStockTables> tables_;
    std::unique_ptr<TStockManager> stock_;
};

TEST_F(ProductIndexDatabaseTest, AgreesWithTheListSearch) {
    // The extra code for product 3 is added before the index is built, so both the index and SQL
    // see it.
    ASSERT_TRUE(stock_->DAL().AddProductEan(3, "2000000000039"));
    const auto index = TProductSearch::Build(connection_.get());
    ASSERT_NE(index, nullptr);
    // The index holds one row per product that the stock manager counts.
    EXPECT_EQ(static_cast<std::int64_t>(index->Size()), stock_->GetTotalProductCount());
    EXPECT_GT(index->MemoryBytes(), index->Size() * 16);

    const TStockFilterMode modes[] = {
        {fServices, fMaterial, fActive, fOnlyPublic},
        {fOnStock, fServices, fKonsigFrom, fActive, fOnlyPublic},
        {fOnStock, fServices, fActive, fOnlyPublic},
    };
    // Covers empty text, short text, letter case, č against c, plain words, a comma number, a
    // code-like "D004", a code prefix, a whole extra code, digits and a miss.
    for (const char* text : {"", "k", "ka", "čaj", "ČAJ", "caj", "pivo", "0,5", "Trgovina", "D004",
                             "3837001000", "2000000000039", "15", "99", "xyzzy"}) {
        for (const auto& mode : modes) {
            SCOPED_TRACE(std::string("text \"") + text + "\" filter "
                         + std::to_string(mode.Bits()));
            TProductIndexQuery query;
            query.Text = text;
            query.Filter = mode;
            std::set<int> found;
            for (const auto position : index->Search(query)) {
                found.insert(index->Id(position));
            }
            // Compared as sets, so only membership has to agree.
            EXPECT_EQ(found, FromSql(text, mode));
        }
    }
    EXPECT_EQ(index->IdByCode("3837001000039"), 3);
    EXPECT_EQ(index->IdByCode("2000000000039"), 3);
    // The comparison above means something only where the lists hold rows.
    EXPECT_GT(FromSql("ka", modes[0]).size(), 10U);
    EXPECT_EQ(FromSql("2000000000039", modes[0]), std::set<int>{3});
}

// With PROD_SEARCH_EAN "0" the list's search leaves the extra bar codes out; the index then
// does so too, and both still find the main codes.
TEST_F(ProductIndexDatabaseTest, WithoutExtraCodesAgreesWithTheListSearch) {
    test::TestSql sql(Database().Params());
    ASSERT_TRUE(stock_->DAL().AddProductEan(5, "2000000000053"));
    // REPLACE sets the variable whether or not it exists. It and the extra code are removed at the
    // end.
    ASSERT_TRUE(sql.Exec("REPLACE INTO vars (`VAR`, `VALUE`) VALUES ('PROD_SEARCH_EAN', '0')"));
    // The list reads the variable when its data access is made.
    TTableManager freshTables(*connection_, clock_);
    TTableManagerStockTables freshStockTables(freshTables);
    // This manager is built after the variable changed, unlike stock_ from SetUp.
    TStockManager stock(connection_.get(), &freshStockTables);
    const auto index = TProductSearch::Build(connection_.get());
    ASSERT_NE(index, nullptr);
    const TStockFilterMode mode{fServices, fMaterial, fActive, fOnlyPublic};
    // The whole extra code, its 12-digit prefix, a main-code prefix, digits and letters.
    for (const char* text : {"2000000000053", "200000000005", "3837001000", "15", "ka"}) {
        SCOPED_TRACE(text);
        TProductIndexQuery query;
        query.Text = text;
        query.Filter = mode;
        query.ExtraCodes = false;
        std::set<int> found;
        for (const auto position : index->Search(query))
            found.insert(index->Id(position));
        EXPECT_EQ(found, FromSql(text, mode, &stock));
    }
    EXPECT_EQ(FromSql("2000000000053", mode, &stock), std::set<int>{})
        << "the extra code is not searched";
    EXPECT_FALSE(FromSql("3837001000", mode, &stock).empty()) << "main codes are";
    EXPECT_EQ(index->IdByCode("2000000000053"), 5) << "a scan still finds the extra code";
    ASSERT_TRUE(sql.Exec("DELETE FROM vars WHERE `VAR` = 'PROD_SEARCH_EAN'"));
    ASSERT_TRUE(sql.Exec("DELETE FROM product_ean WHERE EAN = '2000000000053'"));
}

// A rename by the back office reaches the index at the next change check, and a flush
// request rebuilds at once.
TEST_F(ProductIndexDatabaseTest, FollowsChangesOfOtherWorkstations) {
    test::TestSql sql(Database().Params());
    // An index service that checks for changes every 50 ms once Start is called, until Stop.
    TProductSearch search(Database().Params(), std::chrono::milliseconds(50));
    search.Start();
    // Polls every 20 ms until done or 60 seconds pass, then asks done() once more, so a late
    // success still counts.
    const auto waitFor = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    };
    const auto finds = [&](const std::string& text) {
        const auto index = search.Index();
        // Before the first build there may be no index, which counts as finding nothing.
        return index && !index->Search(Text(text)).empty();
    };
    // Waits for the first build, so the initial miss is checked against a built index.
    ASSERT_TRUE(waitFor([&] { return search.Builds() >= 1; }));
    EXPECT_FALSE(finds("zeliščni napitek"));

    // The rename goes through a separate connection, as another workstation's change would.
    ASSERT_TRUE(sql.Exec("UPDATE products SET NAME = 'Zeliščni napitek' WHERE ID = 13"));
    EXPECT_TRUE(waitFor([&] { return finds("zeliščni napitek"); })) << "seen by the check";
    const std::size_t builds = search.Builds();
    // Refresh asks for a rebuild; Builds must rise above the count taken just before.
    search.Refresh();
    EXPECT_TRUE(waitFor([&] { return search.Builds() > builds; })) << "rebuilt on request";
    search.Stop();
}

} // namespace
} // namespace vesk
