/*
 * Runs the stock manager against the demo database. Each test gets a Till, which opens its own
 * connection and has the composition root create the managers up to stock with a RecordingCopier
 * attached, plus a separate TestSql connection that prepares and checks rows directly. Satellite
 * notifications are checked through the copier's recorded ids, transaction state through the till
 * connection's depth, and the number of statements through the server's Questions counter. Tests
 * that change demo rows or add triggers undo those changes at the end, so the tests that follow
 * see the original data.
 */
#include "stock/TStockManager.h"

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/ExecQuery.h"
#include "data/TDataset.h"
#include "data/TDbConnection.h"
#include "data/TSqlBuilder.h"
#include "data/TTableManager.h"
#include "data/TTransaction.h"
#include "documents/TDocument.h"
#include "platform/TSystemClock.h"
#include "stock/ISatelliteCopier.h"
#include "stock/TStockDAL.h"
#include "stock/TStockItem.h"
#include "stock/TTableManagerStockTables.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

namespace vesk {
namespace {

/// Stands in for the satellite subsystem: remembers what it was told.
class RecordingCopier final : public ISatelliteCopier {
public:
    // Records ids in call order with no de-duplication, so a test can require exactly one
    // notification by comparing against a one-element vector.
    void CopyProduct(int productId) override { Copied.push_back(productId); }
    void DeleteProduct(int productId) override { Deleted.push_back(productId); }
    std::vector<int> Copied;
    std::vector<int> Deleted;
};

/// The till's side of one workstation: its connection and the managers the composition
/// root makes on it, up to the stock manager.
struct Till {
    // Members are initialised in declaration order, not in the order of this list. Clock and
    // Settings come before Root and are built first, so Root gets live objects. Started comes
    // after Root, so the copier is set before ConnectManagers. Tables and Manager come last and
    // read from a root that is already connected.
    explicit Till(const TConnectionParams& params, ISatelliteCopier* copier = nullptr)
        : Connection(params)
        , Connected(Connection.Connect())
        , Root(Settings, Connection, Clock)
        , Started(Start(copier))
        , Tables(*Root.Tables())
        , Manager(Root.Stock()) {
        // These are expectations rather than assertions, because a constructor cannot return
        // early. A failed connect or start still produces a Till, and the test fails later through
        // these checks.
        EXPECT_TRUE(Connected);
        EXPECT_TRUE(Started);
    }
    TDbConnection Connection;
    bool Connected;
    TSystemClock Clock;
    TAppSettings Settings;
    TAppRoot Root;
    bool Started;
    /// The stock manager's view of the root's table manager.
    TTableManagerStockTables Tables;
    TStockManager* Manager = nullptr; ///< the root's

private:
    // The copier has to be handed over before ConnectManagers, which creates the stock manager. A
    // null copier, the default that the thread test uses, leaves the root with no satellite to
    // tell.
    bool Start(ISatelliteCopier* copier) {
        Root.SetStockSatelliteCopier(copier);
        return Root.ConnectManagers(TAppRoot::TUpTo::Stock);
    }
};

class TStockManagerTest : public test::DemoDatabaseTest {
protected:
    void SetUp() override {
        // Each test gets a fresh till and a fresh SQL connection. The copier is a fixture member
        // that outlives the till, so the pointer stored in the root stays valid for the whole
        // test.
        till_ = std::make_unique<Till>(Database().Params(), &copier_);
        sql_ = std::make_unique<test::TestSql>(Database().Params());
    }

    TStockManager& Manager() { return *till_->Manager; }
    test::TestSql& Sql() { return *sql_; }
    // The products table is keyed by ID and every companion table by PROD_ID. The result is "?"
    // when the query gives no value, so a failed query never compares equal to "0" or "1".
    std::string Count(const std::string& table, int id) {
        return Sql()
            .Value("SELECT COUNT(*) FROM " + table + " WHERE "
                   + (table == "products" ? "ID" : "PROD_ID") + " = " + std::to_string(id))
            .value_or("?");
    }
    /// Statements the server counted on the till's connection so far (the count includes
    /// this statement itself).
    long Questions() {
        auto query = NewQuery("Questions", &till_->Connection);
        EXPECT_TRUE(ExecQuery(query.get(), "Show Session Status Like \"Questions\""));
        // Column 1 is the value column of the status row. Column 0 holds the variable's name.
        return static_cast<long>(query->AsInt64(std::size_t{1}));
    }
    /// A new saved product named `name`; its id.
    int NewProduct(const std::string& name, const std::string& ean = {}, double stock = 0,
                   bool service = false) {
        // The argument 22 and the prices set below give a saved product with a purchase price of 1
        // and a retail price of 2. Tests rely on that retail value of 2.
        auto item = Manager().New(22, service);
        item->ItemName = name;
        item->EAN = ean;
        item->Stock = stock;
        item->PricePurchaseNoTax = Money(1, 0);
        item->SetTaxIn(22);
        item->SetPriceRetail(2);
        // All four save flags are on. The returned id is zero or less when the save failed, which
        // the check below reports with the product's name.
        const int id = Manager().Save(*item, true, true, true, true);
        EXPECT_GT(id, 0) << name;
        return id;
    }

    RecordingCopier copier_;
    std::unique_ptr<Till> till_;
    std::unique_ptr<test::TestSql> sql_;
};

TEST_F(TStockManagerTest, LoadsByIdBarCodeAndSupplierCode) {
    const auto byId = Manager().Load(3);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->ItemName, "Kapučino");
    EXPECT_EQ(byId->EAN, "3837001000039");

    const auto byEan = Manager().LoadEAN("3837001000039", false);
    ASSERT_NE(byEan, nullptr);
    EXPECT_EQ(byEan->Id, 3);

    // Adds a second bar code in the extra-code table. LoadEAN must find the product through either
    // code.
    ASSERT_TRUE(Manager().DAL().AddProductEan(3, "2000000000039"));
    const auto byExtraEan = Manager().LoadEAN("2000000000039", false);
    ASSERT_NE(byExtraEan, nullptr);
    EXPECT_EQ(byExtraEan->Id, 3);
    EXPECT_EQ(Manager().DAL().GetProductIdFromEan("2000000000039"), 3);

    const auto byCode = Manager().Load(std::string_view("D0003"));
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(byCode->Id, 3);

    // Unknown ids, bar codes and supplier codes each give null rather than an empty item.
    EXPECT_EQ(Manager().Load(999999), nullptr);
    EXPECT_EQ(Manager().LoadEAN("1111111111116", false), nullptr);
    EXPECT_EQ(Manager().Load(std::string_view("no such code")), nullptr);
}

// Several products read at once come back in the order asked, a repeated id twice and an
// unknown one as nothing, each as the single load gives it.
TEST_F(TStockManagerTest, LoadsSeveralProductsInTheOrderAsked) {
    // Asks for four items, with one unknown id and one repeated id. The result keeps one slot per
    // requested id, so size 4 is required and the unknown id's slot is null.
    const auto items = Manager().Load(std::vector<int>{3, 999999, 1, 3});
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 4u);
    const auto single = Manager().Load(1);
    ASSERT_TRUE(single && (*items)[2]);
    // The ternaries keep a null slot from being dereferenced, so a wrong null fails the comparison
    // instead of crashing the test.
    EXPECT_EQ((*items)[0] ? (*items)[0]->ItemName : "", "Kapučino");
    EXPECT_EQ((*items)[1], nullptr);
    EXPECT_EQ((*items)[2]->ItemName, single->ItemName);
    EXPECT_EQ((*items)[2]->PriceRetail(), single->PriceRetail());
    EXPECT_EQ((*items)[3] ? (*items)[3]->Id : 0, 3);
    const auto none = Manager().Load(std::vector<int>{});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

// The sale's narrow read gives every product what the full read gives for a sale line, the
// product type's flags included; a product without price or stock rows reads as zeros.
TEST_F(TStockManagerTest, TheSaleReadAgreesWithTheFullRead) {
    // Saves product 3's type and that type's PARAMS first, so both can be written back at the end
    // of the test.
    const auto typeId = Sql().Value("SELECT TYPE_ID FROM products WHERE ID = 3").value_or("0");
    const auto typeParams =
        Sql().Value("SELECT COALESCE(PARAMS, '') FROM type_product WHERE ID = " + typeId);
    ASSERT_TRUE(typeParams) << "product 3 has a type";
    // A temporary table exists only on the connection that created it. For that reason the restore
    // at the end must also go through Sql(), not through the till.
    ASSERT_TRUE(Sql().Exec("CREATE TEMPORARY TABLE saved_prices AS SELECT * FROM product_prices "
                           "WHERE PROD_ID = 2"));
    // Gives the type of product 3 a known flag, and gives product 2 four-decimal purchase prices
    // and a tax that is not a whole number. This lets the narrow read show whether it rounds or
    // drops these values.
    ASSERT_TRUE(Sql().Exec("UPDATE type_product SET PARAMS = 'PRINT_SEC' WHERE ID = (SELECT "
                           "TYPE_ID FROM products WHERE ID = 3)"));
    ASSERT_TRUE(Sql().Exec("UPDATE product_prices SET TAX = 9.5, TAX_IN = 9.5, "
                           "PRICE_PURCHASE_NOTAX = 0.4321, PRICE_PURCHASE_ORI = 0.41 WHERE "
                           "PROD_ID = 2"));
    // Counts the compared products, so that the check after the loop catches a query that returned
    // almost no rows.
    int compared = 0;
    for (const auto& row : Sql().Rows("SELECT ID FROM products ORDER BY ID")) {
        const int id = std::stoi(row.at(0).value_or("0"));
        const auto full = Manager().Load(id);
        const auto sale = Manager().LoadForSale(id);
        ASSERT_TRUE(full && sale) << id;
        SCOPED_TRACE("product " + std::to_string(id));
        EXPECT_EQ(sale->Id, id);
        EXPECT_EQ(sale->Active, full->Active);
        EXPECT_EQ(sale->ItemName, full->ItemName);
        EXPECT_EQ(sale->EAN, full->EAN);
        EXPECT_EQ(sale->PartnerItemId, full->PartnerItemId);
        EXPECT_EQ(sale->EM, full->EM);
        EXPECT_EQ(sale->EM2, full->EM2);
        EXPECT_EQ(sale->TypeId, full->TypeId);
        EXPECT_EQ(sale->TypeParams, full->TypeParams);
        EXPECT_EQ(sale->Param2, full->Param2);
        EXPECT_EQ(sale->SellFactor, full->SellFactor);
        EXPECT_EQ(sale->IsService, full->IsService);
        EXPECT_EQ(sale->BillOfMaterials, full->BillOfMaterials);
        EXPECT_EQ(sale->PricePurchaseNoTax, full->PricePurchaseNoTax);
        EXPECT_EQ(sale->PricePurchase(), full->PricePurchase());
        EXPECT_EQ(sale->PricePurchaseOri, full->PricePurchaseOri);
        EXPECT_EQ(sale->PriceRetail(), full->PriceRetail());
        EXPECT_EQ(sale->PriceRetailWithTax(), full->PriceRetailWithTax());
        EXPECT_EQ(sale->Tax(), full->Tax());
        EXPECT_EQ(sale->TaxIn(), full->TaxIn());
        EXPECT_EQ(sale->Stock, full->Stock);
        EXPECT_EQ(sale->StockKonsigFrom, full->StockKonsigFrom);
        ++compared;
    }
    EXPECT_GT(compared, 5);
    const auto flagged = Manager().LoadForSale(3);
    ASSERT_NE(flagged, nullptr);
    EXPECT_EQ(flagged->TypeParams, "PRINT_SEC");
    const auto priced = Manager().LoadForSale(2);
    ASSERT_NE(priced, nullptr);
    EXPECT_EQ(priced->PricePurchaseNoTax, Money(0, 4321));
    EXPECT_EQ(priced->Tax(), 9.5);

    // TYPE_ID 0 and no rows in the price or stock tables. This is the product that the narrow read
    // must fill with zeros.
    ASSERT_TRUE(Sql().Exec("INSERT INTO products (ID, NAME, TYPE_ID) VALUES (990001, 'Brez "
                           "cene', 0)"));
    const auto bare = Manager().LoadForSale(990001);
    // The row is deleted before the assertions below, so a failed ASSERT_NE returning early cannot
    // leave the row behind for later tests.
    EXPECT_TRUE(Sql().Exec("DELETE FROM products WHERE ID = 990001"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->ItemName, "Brez cene");
    EXPECT_TRUE(bare->PriceRetailWithTax().IsZero());
    EXPECT_TRUE(bare->PricePurchase().IsZero());
    EXPECT_EQ(bare->Stock, 0.0);
    EXPECT_EQ(Manager().LoadForSale(999999), nullptr);

    // The other tests see the demo rows again.
    EXPECT_TRUE(
        Sql().Exec("UPDATE type_product SET PARAMS = '" + *typeParams + "' WHERE ID = " + typeId));
    // REPLACE overwrites product 2's changed price row with the copy saved at the start.
    EXPECT_TRUE(Sql().Exec("REPLACE INTO product_prices SELECT * FROM saved_prices"));
}

TEST_F(TStockManagerTest, TheEmptyBarCodeRunsNoQuery) {
    // Calibrate: a real look-up is one statement between the two counts.
    long before = Questions();
    // Worked example: the first count is one statement, the look-up is the second, and the second
    // count is the third. The difference is 2 because the second Questions() counts its own
    // statement.
    EXPECT_NE(Manager().LoadEAN("3837001000015", false), nullptr);
    EXPECT_EQ(Questions() - before, 2);

    // Gives demo product 5 the all-zero code, so that a database match would exist if the manager
    // did send a query. The last line of the test restores the original code.
    ASSERT_TRUE(Sql().Exec("UPDATE products SET EAN = '0000000000000' WHERE ID = 5"));
    before = Questions();
    EXPECT_EQ(Manager().LoadEAN("0000000000000", false), nullptr);
    EXPECT_EQ(Manager().LoadEAN("0000000000000", true), nullptr);
    // A difference of 1 means only the second Questions() statement reached the server. Neither
    // call to LoadEAN, with or without the stock-only flag, sent anything.
    EXPECT_EQ(Questions() - before, 1) << "no statement may reach the server";
    ASSERT_TRUE(Sql().Exec("UPDATE products SET EAN = '3837001000053' WHERE ID = 5"));
}

TEST_F(TStockManagerTest, OnlyOnStockPrefersAServiceOrStockOverTheFirstRow) {
    // Both products share one bar code and both have stock 0. Only the service can pass a
    // stock-only look-up.
    const int empty = NewProduct("Brez zaloge", "2100000000011", 0);
    const int service = NewProduct("Storitev", "2100000000011", 0, true);
    const auto first = Manager().LoadEAN("2100000000011", false);
    ASSERT_NE(first, nullptr);
    const auto onStock = Manager().LoadEAN("2100000000011", true);
    ASSERT_NE(onStock, nullptr);
    EXPECT_EQ(onStock->Id, service);
    EXPECT_TRUE(onStock->IsService);
    // Without the flag, either row may come back, because the test does not fix which one comes
    // first.
    EXPECT_TRUE(first->Id == empty || first->Id == service);

    // Nobody qualifies: the last row is taken.
    const int a = NewProduct("Prazna A", "2100000000028", 0);
    // Two plain products with zero stock: neither qualifies, and the test still expects a product
    // rather than null.
    const int b = NewProduct("Prazna B", "2100000000028", 0);
    const auto last = Manager().LoadEAN("2100000000028", true);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->Id == a || last->Id == b);
}

// A new id switches every save flag on, so all five tables get their row.
TEST_F(TStockManagerTest, ANewProductWritesEveryProductTable) {
    // Passing -1 as the tax leaves the new item with the defaults read by the checks below: tax
    // 22, the unit "kos" and type 8.
    auto item = Manager().New(-1, false);
    EXPECT_DOUBLE_EQ(item->Tax(), 22.0) << "DEFAULT_ITEM_TAX";
    EXPECT_EQ(item->EM, "kos");
    EXPECT_EQ(item->TypeId, 8);
    item->ItemName = "Nov artikel \"žganje\" d'Or";
    item->IstatCode = "22089000";
    item->IstatCountryCreate = 705;
    item->Weight = 0.7;
    item->Stock = 4;
    item->PricePurchaseNoTax = Money(3, 1250);
    item->SetTaxIn(22);
    item->SetPriceRetail(7.5);
    // Every flag is false. The test checks that a new item writes all five tables anyway.
    const int id = Manager().Save(*item, false, false, false, false);
    ASSERT_GT(id, 0);
    EXPECT_EQ(item->Id, id);
    for (const char* table :
         {"products", "product_prices", "product_stock", "product_istat", "product_dim"})
        EXPECT_EQ(Count(table, id), "1") << table;
    const auto row = Sql().Rows("SELECT p.NAME, pr.PRICE_PURCHASE_NOTAX, pr.PRICE_PURCHASE, "
                                "pr.PRICE_PURCHASE_ORI, pr.PRICE_RETAIL, s.STOCK, i.ISTAT_CODE, "
                                "i.COUNTRY_ORIGIN, d.WEIGHT FROM products p "
                                "JOIN product_prices pr ON pr.PROD_ID = p.ID "
                                "JOIN product_stock s ON s.PROD_ID = p.ID "
                                "JOIN product_istat i ON i.PROD_ID = p.ID "
                                "JOIN product_dim d ON d.PROD_ID = p.ID WHERE p.ID = "
                                + std::to_string(id));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0], "Nov artikel \"žganje\" d'Or");
    EXPECT_EQ(row[0][1], "3.1250");
    // Worked example: a purchase price of 3.1250 without tax, times 1.22 for the 22% tax set by
    // SetTaxIn, gives 3.8125.
    EXPECT_EQ(row[0][2], "3.8125");
    EXPECT_EQ(row[0][3], "3.8125") << "a new product's list price starts as its purchase price";
    EXPECT_EQ(row[0][4], "7.500000");
    EXPECT_EQ(row[0][5], "4.0000");
    EXPECT_EQ(row[0][6], "22089000");
    EXPECT_EQ(row[0][7], "705");
    EXPECT_EQ(row[0][8], "0.7000");
    // Exactly one copy notification, carrying the new id.
    EXPECT_EQ(copier_.Copied, std::vector<int>{id});

    const auto loaded = Manager().Load(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ItemName, item->ItemName);
    // The retail price of 7.5 plus 22% tax is 9.15. The second Money argument is in
    // ten-thousandths, as the 3.1250 read back above shows.
    EXPECT_EQ(loaded->PriceRetailWithTax(), Money(9, 1500));
}

TEST_F(TStockManagerTest, BillOfMaterialsProductsCarryNoPurchasePrice) {
    auto item = Manager().New(22, false);
    item->ItemName = "Sestavljen";
    item->BillOfMaterials = 1;
    item->PricePurchaseNoTax = Money(5, 0);
    item->SetTaxIn(22);
    // A purchase price of 5 is set on a bill-of-materials item. The saved price row must still
    // hold zeros in all three purchase columns.
    const int id = Manager().Save(*item, true, true, true, true);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Sql().Value("SELECT CONCAT(PRICE_PURCHASE_NOTAX, '/', PRICE_PURCHASE, '/', "
                          "PRICE_PURCHASE_ORI) FROM product_prices WHERE PROD_ID = "
                          + std::to_string(id)),
              "0.0000/0.0000/0.0000");
    // Writes purchase prices straight into the table, so the check below covers the load path and
    // not only the save.
    ASSERT_TRUE(Sql().Exec("UPDATE product_prices SET PRICE_PURCHASE_NOTAX = 2, "
                           "PRICE_PURCHASE = 2.44 WHERE PROD_ID = "
                           + std::to_string(id)));
    const auto loaded = Manager().Load(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->PricePurchase().IsZero());
    EXPECT_TRUE(loaded->PricePurchaseNoTax.IsZero());
    EXPECT_TRUE(loaded->PricePurchaseOri.IsZero());
}

// A save refused on its third table (product_stock) leaves no row in any product table, is
// not processed or copied, and the item stays unsaved; once the table takes it, the same
// item saves as exactly one product.
TEST_F(TStockManagerTest, ASaveFailingOnItsThirdTableLeavesNothingBehind) {
    // The trigger refuses only a stock insert with the value 666. The products and product_prices
    // rows are written before this point, so the checks that follow show whether they were rolled
    // back.
    ASSERT_TRUE(Sql().Exec("CREATE TRIGGER test_refuse_stock BEFORE INSERT ON product_stock "
                           "FOR EACH ROW BEGIN IF NEW.STOCK = 666 THEN "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END"));
    auto item = Manager().New(22, false);
    item->ItemName = "Zavrnjen";
    item->Stock = 666;
    item->SetPriceRetail(3);
    copier_.Copied.clear();
    // Zero means failure. Clearing Copied just before the call makes sure any entry found
    // afterwards came from this save.
    EXPECT_EQ(Manager().Save(*item, true, true, true, true), 0);
    EXPECT_LE(item->Id, 0);
    EXPECT_TRUE(copier_.Copied.empty());
    // A depth of zero shows that the failed save closed its own transaction and did not leave it
    // open on the till's connection.
    EXPECT_EQ(till_->Connection.TransactionDepth(), 0);
    EXPECT_EQ(Sql().Value("SELECT COUNT(*) FROM products WHERE NAME = 'Zavrnjen'"), "0");
    // No product row may be left behind, and no companion row under the id it had drawn.
    const auto maxId = Sql().Value("SELECT COALESCE(MAX(ID), 0) + 1 FROM products").value_or("0");
    // Any companion row at or above the next free id would belong to the id that the failed save
    // had drawn.
    for (const char* table : {"product_prices", "product_stock", "product_istat", "product_dim"})
        EXPECT_EQ(Sql().Value(std::string("SELECT COUNT(*) FROM ") + table
                              + " WHERE PROD_ID >= " + maxId),
                  "0")
            << table;

    // With the trigger gone, the same item object must save cleanly. Its failed attempt must not
    // have left it with a stale id that would update nothing.
    ASSERT_TRUE(Sql().Exec("DROP TRIGGER test_refuse_stock"));
    const int id = Manager().Save(*item, true, true, true, true);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Sql().Value("SELECT COUNT(*) FROM products WHERE NAME = 'Zavrnjen'"), "1");
    for (const char* table : {"product_prices", "product_stock", "product_istat", "product_dim"})
        EXPECT_EQ(Count(table, id), "1") << table;
}

// Two tills draw "largest + 1" at the same time; neither may overwrite the other's product.
TEST_F(TStockManagerTest, TwoTillsCreatingProductsAtOnceBothKeepTheirRows) {
    // Each thread writes only to its own ids vector, so the two threads share no container while
    // running.
    constexpr int kPerTill = 40;
    std::vector<int> ids[2];
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            // Each thread opens its own till, with its own connection and no copier, so the two
            // saves really run in parallel sessions.
            Till till(Database().Params());
            for (int i = 0; i < kPerTill; ++i) {
                auto item = till.Manager->New(22, false);
                item->ItemName = "Blagajna " + std::to_string(t) + " artikel " + std::to_string(i);
                // A zero id is stored as it comes back. The loop below then fails on it with
                // ASSERT_GT.
                ids[t].push_back(till.Manager->Save(*item, true, true, true, true));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::set<int> all;
    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < kPerTill; ++i) {
            const int id = ids[t][static_cast<std::size_t>(i)];
            ASSERT_GT(id, 0);
            all.insert(id);
            EXPECT_EQ(Sql().Value("SELECT NAME FROM products WHERE ID = " + std::to_string(id)),
                      "Blagajna " + std::to_string(t) + " artikel " + std::to_string(i));
        }
    }
    // 80 distinct ids. Together with the name check, this shows that no save overwrote the other
    // till's row.
    EXPECT_EQ(all.size(), 2u * kPerTill);
}

TEST_F(TStockManagerTest, AFailedDeleteRollsBackAndTellsNoSatellite) {
    const int id = NewProduct("Za brisanje");
    ASSERT_TRUE(Manager().DAL().AddProductEan(id, "2200000000019"));
    // The trigger refuses deleting this product's product_dim row. That cancels a delete which may
    // already have removed rows from other tables.
    ASSERT_TRUE(Sql().Exec("CREATE TRIGGER test_refuse_delete BEFORE DELETE ON product_dim "
                           "FOR EACH ROW BEGIN IF OLD.PROD_ID = "
                           + std::to_string(id)
                           + " THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; "
                             "END"));
    copier_.Deleted.clear();
    // All six tables must still hold the product afterwards, the extra bar code in product_ean
    // included. This shows the whole delete was rolled back.
    EXPECT_FALSE(Manager().Delete(id, true));
    for (const char* table : {"products", "product_stock", "product_prices", "product_istat",
                              "product_dim", "product_ean"})
        EXPECT_EQ(Count(table, id), "1") << table;
    EXPECT_TRUE(copier_.Deleted.empty());
    EXPECT_EQ(till_->Connection.TransactionDepth(), 0);

    // With the trigger gone, the same delete removes the product from all six tables and sends
    // exactly one satellite notification.
    ASSERT_TRUE(Sql().Exec("DROP TRIGGER test_refuse_delete"));
    EXPECT_TRUE(Manager().Delete(id, true));
    for (const char* table : {"products", "product_stock", "product_prices", "product_istat",
                              "product_dim", "product_ean"})
        EXPECT_EQ(Count(table, id), "0") << table;
    EXPECT_EQ(copier_.Deleted, std::vector<int>{id});
}

TEST_F(TStockManagerTest, ADeleteInsideTheCallersTransactionWaitsForIt) {
    const int id = NewProduct("Brisanje v transakciji");
    copier_.Deleted.clear();
    {
        // The guard opens a transaction on the till's own connection. Its destructor at the end of
        // the block rolls it back, because nothing commits it.
        TTransaction transaction(till_->Connection);
        ASSERT_TRUE(transaction.Active());
        // The call returns true because the delete worked inside the open transaction. The
        // satellite is told only after a commit, which never happens here.
        EXPECT_TRUE(Manager().Delete(id, false));
        // Rolled back by the guard: the product is still there, so no satellite may lose it.
    }
    EXPECT_EQ(Count("products", id), "1");
    EXPECT_TRUE(copier_.Deleted.empty());
}

TEST_F(TStockManagerTest, SearchBindsQuotesAndSlovenianLettersAndMatchesNumbersByIdAndBarCode) {
    const int quoted = NewProduct("Vino \"Teran\" d'Ouro", "2300000000018");
    const int slovenian = NewProduct("Žganje češnjevec šipek", "2300000000025");
    ASSERT_TRUE(Manager().DAL().AddProductEan(slovenian, "2399999000017"));
    struct Case {
        std::string Text;
        std::vector<int> MustFind;
        std::vector<int> MustNotFind;
    };
    // Each case lists products that must be found and products that must not be. Ids 1, 2, 10 and
    // 11 refer to demo rows.
    const std::vector<Case> cases = {
        {"d'Ouro", {quoted}, {slovenian}},
        {"\"Teran\"", {quoted}, {slovenian}},
        {"' OR '1'='1", {}, {quoted, slovenian, 1}},
        {"ČEŠNJEVEC", {slovenian}, {quoted}}, // letter case ignored, cp1250 on the way
        {"šipek", {slovenian, 11}, {quoted}},
        {std::to_string(quoted), {quoted}, {}},       // by id
        {"23000000000", {quoted, slovenian}, {}},     // by bar-code part
        {"2399999", {slovenian}, {quoted}},           // by an extra bar code
        {std::to_string(quoted) + "x", {}, {quoted}}, // not numeric: no id comparison
        {"Pražarna Kavč", {1, 2}, {quoted}},          // the supplier's name
        {"čaji", {10, 11}, {1, quoted}},              // the type's name
    };
    for (const auto& c : cases) {
        // The plain search looks up ids in the product table, the filtered list searches the
        // view itself: both must find the same products.
        const auto plain = Manager().View(c.Text, false, 0, TStockOrder::Id, false);
        // Runs the same text through the filtered overload with no filter flags. Its count and its
        // ids must match the plain search.
        const auto filtered =
            Manager().View(c.Text, TStockFilterMode{}, {}, false, 0, TStockOrder::Id);
        ASSERT_NE(plain, nullptr) << c.Text;
        ASSERT_NE(filtered, nullptr) << c.Text;
        EXPECT_EQ(plain->RowCount(), filtered->RowCount()) << c.Text;
        for (auto* list : {plain.get(), filtered.get()}) {
            std::set<int> found;
            for (list->First(); !list->Eof(); list->Next())
                found.insert(static_cast<int>(list->AsInt64("ID")));
            for (const int id : c.MustFind)
                EXPECT_TRUE(found.count(id)) << c.Text << " should find " << id;
            for (const int id : c.MustNotFind)
                EXPECT_FALSE(found.count(id)) << c.Text << " should not find " << id;
        }
    }
    // Confirms that the quote-injection case deleted nothing.
    EXPECT_EQ(Sql().Value("SELECT COUNT(*) FROM products WHERE ID = 1"), "1");
}

TEST_F(TStockManagerTest, FilterSetsExtraConditionsAndFieldsAreBoundNotPasted) {
    using enum TStockFilters;
    // Services only.
    auto services =
        Manager().DAL().View("", TStockFilterMode{fServices}, {}, false, 0, TStockOrder::Id);
    // The list must not be empty, otherwise the loop below would check nothing.
    ASSERT_NE(services, nullptr);
    ASSERT_FALSE(services->IsEmpty());
    for (services->First(); !services->Eof(); services->Next())
        EXPECT_EQ(services->AsText("IS_SERVICE"), "1");

    // An extra condition with a hostile value is a bound value.
    TListConditions extra{{TStockColumn::Name, TListCompare::Equal, std::string("x' OR '1'='1")}};
    // The text attempts to break out of a quoted literal. As a bound value it matches no product
    // name, so the list is empty.
    auto none = Manager().DAL().View("", TStockFilterMode{}, extra, false, 0, TStockOrder::None);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->IsEmpty());

    TListConditions ids{
        {TStockColumn::Id, TListCompare::In,
         std::vector<TListValue>{std::int64_t{1}, std::int64_t{2}, std::int64_t{3}}}};
    // A three-row list of ids 1 to 3. The cached look-ups below search only these rows and never
    // the database.
    auto cached = Manager().DAL().ViewSql(ids, false, 0);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->RowCount(), 3u);
    // Id 4 exists in the demo data but is not in the list, so its cached look-up gives null.
    const auto second = TStockManager::LoadCached(*cached, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ItemName, "Kava z mlekom");
    const auto byEan = TStockManager::LoadCachedEAN(*cached, "3837001000015");
    ASSERT_NE(byEan, nullptr);
    EXPECT_EQ(byEan->Id, 1);
    EXPECT_EQ(TStockManager::LoadCached(*cached, 4), nullptr);

    // The trailing % in the second call makes it a LIKE comparison, and the first matching row
    // gives the id.
    EXPECT_EQ(Manager().GetIdByFilter(TStockColumn::PartnerProdId, "D0007"), 7);
    EXPECT_EQ(Manager().GetIdByFilter(TStockColumn::Name, "Vroča čokolada%"), 7)
        << "like-comparison, first row";
    // Column names are resolved only through the fixed column list: a name with extra text gives
    // nullopt, a known name gives its column.
    EXPECT_EQ(TStockColumn::All().Find("name; drop table products"), std::nullopt);
    EXPECT_EQ(TStockColumn::All().Find("partner_prod_id"), TStockColumn::PartnerProdId);
    // A column off the list is refused, not pasted into the statement.
    EXPECT_EQ(Manager().GetIdByFilter("NAME; DROP TABLE products", "x"), 0);
    // A raw column string that is not on the list makes ViewSql return null instead of running.
    EXPECT_EQ(
        Manager().DAL().ViewSql({{"1=1 OR NAME", TListCompare::Equal, std::string("x")}}, false, 0),
        nullptr);

    // The expected ids 2 and 12 and the zero for "nothing" follow from the demo data with these
    // argument sets.
    EXPECT_EQ(Manager().Find("3837001000022x", {}, false, false, true), 2);
    EXPECT_EQ(Manager().Find("12", {}, true, false, false), 12);
    EXPECT_EQ(Manager().Find("nothing", {}, true, true, true), 0);
}

TEST_F(TStockManagerTest, FilterSetsSelectByStockAndKind) {
    using enum TStockFilters;
    const int positive = NewProduct("Filter pozitivna", {}, 5);
    const int zero = NewProduct("Filter nič", {}, 0);
    const int negative = NewProduct("Filter negativna", {}, -2);
    const int service = NewProduct("Filter storitev", {}, 0, true);
    // Positive (stock 5) and zero (stock 0) both get a minimum of 10, so both are below their
    // minimum.
    ASSERT_TRUE(Sql().Exec("UPDATE product_stock SET STOCK_MIN = 10 WHERE PROD_ID IN ("
                           + std::to_string(positive) + ", " + std::to_string(zero) + ")"));
    const TListConditions ours{{TStockColumn::Name, TListCompare::Like, std::string("Filter %")}};
    struct Case {
        const char* Name;
        TStockFilterMode Mode;
        std::set<int> Expected;
    };
    const std::vector<Case> cases = {
        {"on stock", {fOnStock}, {positive}},
        {"on stock or service", {fOnStock, fServices}, {positive, service}},
        {"on stock, below zero", {fOnStock, fBelowZero}, {positive, negative}},
        {"below zero", {fBelowZero}, {negative}},
        {"below minimal", {fBelowMinimal}, {positive, zero}},
        {"services", {fServices}, {service}},
        {"material", {fMaterial}, {positive, zero, negative}},
        {"everything", {}, {positive, zero, negative, service}},
    };
    // The condition on the name keeps the comparison to the four products made here, whatever the
    // demo rows hold.
    for (const auto& c : cases) {
        const auto list = Manager().View("", c.Mode, ours, false, 0, TStockOrder::Id);
        ASSERT_NE(list, nullptr) << c.Name;
        std::set<int> found;
        for (list->First(); !list->Eof(); list->Next())
            found.insert(static_cast<int>(list->AsInt64("ID")));
        EXPECT_EQ(found, c.Expected) << c.Name;
    }
}

TEST_F(TStockManagerTest, TheStoredCustomListRunsOnlyAsOneSelect) {
    using enum TStockFilters;
    // The stored statement returns ids up to 3. The custom list must run it as written and give
    // those 3 rows.
    ASSERT_TRUE(
        till_->Tables.SetVariable("STOCK_CUSTOM_VIEW", "SELECT * FROM view_stock WHERE ID <= 3"));
    auto custom = Manager().DAL().View("", false, 0, TStockOrder::Id, true);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->RowCount(), 3u);

    // A stored value that contains two statements. The line below adds a bar code that the second
    // statement would delete.
    ASSERT_TRUE(till_->Tables.SetVariable("STOCK_CUSTOM_VIEW",
                                          "SELECT * FROM view_stock; DELETE FROM product_ean"));
    ASSERT_TRUE(Manager().DAL().AddProductEan(1, "2400000000017"));
    // Both ways of reaching the custom list give null.
    EXPECT_EQ(Manager().DAL().View("", false, 0, TStockOrder::Id, true), nullptr);
    EXPECT_EQ(
        Manager().DAL().View("", TStockFilterMode{fCustomView}, {}, false, 0, TStockOrder::None),
        nullptr);
    // The extra bar code is still there, so the DELETE after the semicolon never ran.
    EXPECT_EQ(Count("product_ean", 1), "1");
}

TEST_F(TStockManagerTest, CreateEanCodeForBothWidthsAndFromTheLargestId) {
    // Worked example: "38" is padded with zeros to 12 digits ending in 7. With the usual EAN-13
    // weights, 3·1 + 8·3 + 7·3 = 48, so the check digit is 2. The 8-digit form uses the 7 digits
    // 3800007 and gets check digit 2 from the EAN-8 weights: 3·3 + 8·1 + 7·3 = 38.
    EXPECT_EQ(Manager().CreateEanCode(13, "38", 7), "3800000000072");
    EXPECT_EQ(Manager().CreateEanCode(8, "38", 7), "38000072");
    const auto maxId = std::stoll(Sql().Value("SELECT MAX(ID) FROM products").value_or("0"));
    // An id of 0 makes the code come from the largest product id plus one. The check below
    // rebuilds the same padded body from MAX(ID).
    const auto code = Manager().CreateEanCode(13, "29", 0);
    ASSERT_EQ(code.size(), 13u);
    EXPECT_EQ(code.substr(0, 12), "29" + std::string(10 - std::to_string(maxId + 1).size(), '0')
                                      + std::to_string(maxId + 1));
    EXPECT_EQ(code.back() - '0', TStockDAL::EanCheckDigit(code.substr(0, 12), 13));
}

TEST_F(TStockManagerTest, SerialNumbersModeAndStockRoutines) {
    EXPECT_EQ(Manager().GetLastSerial("3837001000015"), std::nullopt);
    TFactorySerialNumber serial;
    serial.Year = 24;
    serial.Serie = 3;
    serial.SerieSize = 100;
    serial.SerialNumber = 42;
    // Stores a serial for a bar code that had none, then reads it back and compares the full form
    // and the series size.
    ASSERT_TRUE(Manager().SetLastSerial("3837001000015", serial));
    const auto back = Manager().GetLastSerial("3837001000015");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->FullSerial(), "2400003000000042");
    EXPECT_EQ(back->SerieSize, 100);

    ASSERT_TRUE(till_->Tables.SetVariable("INVENTORY_DOCUMENT", "2024-92-00001"));
    // Moving into inventory mode keeps the document number already stored in the variable.
    ASSERT_TRUE(Manager().SetMode(TStockManagerMode::smmInventory));
    EXPECT_EQ(Manager().GetMode(), TStockManagerMode::smmInventory);
    EXPECT_EQ(till_->Tables.GetVariable("INVENTORY_DOCUMENT", "?"), "2024-92-00001");
    // Moving back to normal mode leaves the variable's row with an empty value. The fallback "?"
    // would show up if the row were missing.
    ASSERT_TRUE(Manager().SetMode(TStockManagerMode::smmNormal));
    EXPECT_EQ(Manager().GetMode(), TStockManagerMode::smmNormal);
    EXPECT_EQ(
        Sql().Value("SELECT `VALUE` FROM vars WHERE `VAR` = 'INVENTORY_DOCUMENT'").value_or("?"),
        "");

    // The product is saved with stock 5. Recalculating from documents drops it to 0, because no
    // document moves it.
    const int id = NewProduct("Preštej me", {}, 5);
    EXPECT_DOUBLE_EQ(Manager().DAL().GetStock(id), 5.0);
    EXPECT_TRUE(Manager().DAL().RecalcProductStocks(id));
    EXPECT_DOUBLE_EQ(Manager().DAL().GetStock(id), 0.0) << "no document moved it";
    EXPECT_DOUBLE_EQ(Manager().DAL().GetRetailPrice(id), 2.0);
    EXPECT_FALSE(Manager().DAL().CheckIfUsed(id));
    // Exists matches the whole name without regard to letter case. A prefix of the name does not
    // match.
    EXPECT_TRUE(Manager().Exists("PREŠTEJ ME"));
    EXPECT_FALSE(Manager().Exists("Preštej"));
}

// The routines get their arguments in the right places: each call leaves product_stock as
// the database's own stock function says it should be.
TEST_F(TStockManagerTest, StockRoutinesBringProductStockToTheDatabasesCount) {
    // Read as text, so results compare exactly with the strings that the database's own stock
    // function returns.
    const auto stock = [&] {
        return Sql().Value("SELECT STOCK FROM product_stock WHERE PROD_ID = 1").value_or("?");
    };
    const auto expected = Sql().Value("SELECT GetProductStock(1, 0)").value_or("!");
    const auto withoutOpening = Sql().Value("SELECT GetProductStock(1, 1)").value_or("!");
    const auto openingQty =
        Sql()
            .Value("SELECT QTY FROM doc_items WHERE HEADER_ID = 1 AND PRODUCT_ID = 1")
            .value_or("!");
    // If the two results were equal, the InvalidateDocumentStock step could pass without doing
    // anything.
    ASSERT_NE(expected, withoutOpening) << "the fixture needs the opening count to matter";

    // Sets a stock value that no routine would produce, so each expectation below shows that the
    // call actually wrote the row.
    ASSERT_TRUE(Sql().Exec("UPDATE product_stock SET STOCK = 999 WHERE PROD_ID = 1"));
    EXPECT_TRUE(Manager().RecalcDocStocks(1, false, Manager().LastInveDate));
    EXPECT_EQ(stock(), expected);

    // Only Uniq is set. It refers to document 1, whose items hold the opening quantity read above.
    TDocument opening;
    opening.Uniq = 1;
    EXPECT_TRUE(Manager().InvalidateDocumentStock(opening));
    EXPECT_EQ(stock(), withoutOpening);

    // Setting stock from document 1 leaves just that document's quantity. A full product
    // recalculation then restores the database's total.
    EXPECT_TRUE(Manager().SetStocksFromDoc(1));
    EXPECT_EQ(stock(), openingQty);
    EXPECT_TRUE(Manager().RecalcProductStocks(1));
    EXPECT_EQ(stock(), expected);
}

TEST_F(TStockManagerTest, LargeListModeBuildsAndDropsTheIndexedCopy) {
    const auto params = Database().Params();
    // The account is passed to the manager, which uses it to rebuild the indexed copy and its
    // triggers in the schema.
    Manager().SetSchemaAccount(params.User, params.Password);
    // The test server knows its account only at 127.0.0.1, so the triggers' definer must be
    // that host to run.
    Manager().DAL().SetTriggerDefinerHosts(params.Host, params.Host);
    // Switching on creates products_view, stores the flag variable and adds five triggers whose
    // names start with Custom.
    ASSERT_TRUE(Manager().ChangeListSize(true));
    EXPECT_TRUE(Manager().IsLargeList());
    EXPECT_EQ(till_->Tables.GetVariable("LARGE_PRODUCTS_LIST", "?"), "1");
    EXPECT_EQ(Sql().Value("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                          "TRIGGER_SCHEMA = DATABASE() AND TRIGGER_NAME LIKE 'Custom%'"),
              "5");
    const int id = NewProduct("V velikem seznamu", "2500000000016", 3);
    EXPECT_EQ(Sql().Value("SELECT NAME FROM products_view WHERE ID = " + std::to_string(id)),
              "V velikem seznamu");
    auto found = Manager().DAL().View("velikem", false, 0, TStockOrder::None, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->RowCount(), 1u);

    // Switching off drops both the copy table and every Custom trigger.
    ASSERT_TRUE(Manager().ChangeListSize(false));
    EXPECT_FALSE(Manager().IsLargeList());
    EXPECT_EQ(Sql().Value("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                          "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'products_view'"),
              "0");
    EXPECT_EQ(Sql().Value("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                          "TRIGGER_SCHEMA = DATABASE() AND TRIGGER_NAME LIKE 'Custom%'"),
              "0");
    // A second on-and-off cycle shows that a rebuild after a drop works.
    ASSERT_TRUE(Manager().ChangeListSize(true));
    ASSERT_TRUE(Manager().ChangeListSize(false));

    // Without an account nothing is tried.
    Manager().SetSchemaAccount("", "");
    // With an empty account, the switch fails and the list stays small.
    EXPECT_FALSE(Manager().ChangeListSize(true));
    EXPECT_FALSE(Manager().IsLargeList());
}

} // namespace
} // namespace vesk
