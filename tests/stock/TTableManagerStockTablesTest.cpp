/*
 * Builds the stock manager the way the till does, over the general table manager on a live
 * connection to a demo database. It checks the default tax, saving a new item, variable lookup and
 * switching the stock mode. Results are read back through a separate raw connection, so they do
 * not depend on the manager's own queries.
 */
#include "stock/TTableManagerStockTables.h"

#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "platform/TSystemClock.h"
#include "stock/StockTypes.h"
#include "stock/TStockItem.h"
#include "stock/TStockManager.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

class TTableManagerStockTablesTest : public test::DemoDatabaseTest {};

// The stock manager as the till builds it: over the general table manager.
TEST_F(TTableManagerStockTablesTest, TheStockManagerWorksOverTheGeneralTableManager) {
    TDbConnection connection(Database().Params());
    ASSERT_TRUE(connection.Connect());
    TSystemClock clock;
    TTableManager tables(connection, clock);
    TTableManagerStockTables stockTables(tables);
    TStockManager manager(&connection, &stockTables);

    EXPECT_FLOAT_EQ(manager.DefaultTax(), 22.0f);
    auto item = manager.New(-1, false);
    EXPECT_EQ(item->EM, "kos");
    item->ItemName = "Prek upravitelja tabel";
    test::TestSql sql(Database().Params());
    // The new product's expected ID is one past the current maximum. On an empty table MAX gives
    // NULL, Value returns an empty optional, and the fallback "0" makes the expected ID 1.
    const auto maxBefore = std::stoi(sql.Value("SELECT MAX(ID) FROM products").value_or("0"));
    const int id = manager.Save(*item, true, true, true, true);
    EXPECT_EQ(id, maxBefore + 1);

    EXPECT_EQ(stockTables.GetVariable("NO_SUCH_VARIABLE", "fallback"), "fallback");
    ASSERT_TRUE(manager.SetMode(TStockManagerMode::smmInventory));
    // The mode is checked in the vars table itself, where inventory mode is stored as "1", and
    // then read back through GetMode.
    EXPECT_EQ(sql.Value("SELECT `VALUE` FROM vars WHERE `VAR` = 'STOCK_MODE'"), "1");
    EXPECT_EQ(manager.GetMode(), TStockManagerMode::smmInventory);
    ASSERT_TRUE(manager.SetMode(TStockManagerMode::smmNormal));
    EXPECT_EQ(manager.GetMode(), TStockManagerMode::smmNormal);
}

} // namespace
} // namespace vesk
