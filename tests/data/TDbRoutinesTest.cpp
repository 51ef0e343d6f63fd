/*
 * Tests TDbRoutines, which calls database routines through a TDbConnection and reports a value,
 * nullopt or a success flag. Each test connects in SetUp and calls a routine. It then reads the
 * tables through a separate raw connection to the same database, so results are checked apart from
 * the connection under test.
 */
#include "data/TDbRoutines.h"

#include "data/DbTestHelpers.h"
#include "data/TDbConnection.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

/// Each routine of the shared database called the way the managers call it, against the
/// routines of db/ and the demo documents: receipt 2 sold two of product 1 (Espresso), whose
/// opening inventory was 500.
class TDbRoutinesTest : public test::DemoDatabaseTest {
protected:
    void SetUp() override {
        connection_.SetParams(Database().Params());
        ASSERT_TRUE(connection_.Connect()) << connection_.LastError();
    }
    test::RawConnection Raw() { return test::RawConnection(Database().Params()); }

    TDbConnection connection_;
    // Members are initialised in declaration order, so connection_ must be declared before
    // routines_, which is built from it.
    TDbRoutines routines_{connection_};
};

TEST_F(TDbRoutinesTest, FiscalCounterIsDrawnPerPremisesDeviceAndYear) {
    // The current year comes from the server's CurDate; if the query returns no row, an empty
    // string is passed.
    const auto year = Raw().One("Select Year(CurDate())").value_or("");
    // The demo data already holds numbers for PP1/BL1 this year, so the next two are 5 and 6.
    // Another device or another year starts at 1.
    EXPECT_EQ(routines_.GetNextDocFursId(year, "PP1", "BL1"), 5);
    EXPECT_EQ(routines_.GetNextDocFursId(year, "PP1", "BL1"), 6);
    EXPECT_EQ(routines_.GetNextDocFursId(year, "PP1", "BL2"), 1);
    EXPECT_EQ(routines_.GetNextDocFursId("2001", "PP1", "BL1"), 1);
}

TEST_F(TDbRoutinesTest, StockFollowsRemovalAndRecalculation) {
    auto raw = Raw();
    auto stock = [&raw] { return raw.One("Select STOCK From product_stock Where PROD_ID = 1"); };
    // STOCK comes back as text with four decimals: the opening 500 minus the two sold on receipt
    // 2.
    ASSERT_EQ(stock(), "498.0000");
    EXPECT_EQ(routines_.GetProductStock(1), 498.0);

    // Removing the receipt's effect restores 500 and recalculating takes the two off again. A
    // second recalculation with a date still leaves 498, not 496.
    ASSERT_TRUE(routines_.RemoveDocFromStock(2, false));
    EXPECT_EQ(stock(), "500.0000");
    ASSERT_TRUE(routines_.RecalcDocStock(2, false, ""));
    EXPECT_EQ(stock(), "498.0000");
    ASSERT_TRUE(routines_.RecalcDocStock(2, true, "2026-01-01"));
    EXPECT_EQ(stock(), "498.0000");
}

TEST_F(TDbRoutinesTest, ProductRoutines) {
    auto raw = Raw();
    raw.Exec("Insert Into products (ID, IS_ACTIVE, NAME, EM, IS_SERVICE) "
             "Values (9001, '1', 'Nov artikel', 'kos', '0')");
    // ProcessProduct adds one row per dependent table for the new product, so the four
    // concatenated counts read "1111".
    ASSERT_TRUE(routines_.ProcessProduct(9001));
    EXPECT_EQ(raw.One("Select Concat((Select Count(*) From product_prices Where PROD_ID = 9001), "
                      "(Select Count(*) From product_stock Where PROD_ID = 9001), "
                      "(Select Count(*) From product_istat Where PROD_ID = 9001), "
                      "(Select Count(*) From product_dim Where PROD_ID = 9001))"),
              "1111");

    // Receipt 3 sold product 3 to partner 1: its partner becomes the products' supplier.
    raw.Exec("Update products Set PARTNER_ID = 0, LOCATION = '' Where ID = 3");
    // Supplier and location were cleared just before, so each update shows in the row.
    ASSERT_TRUE(routines_.UpdateProductsSupplier(3));
    EXPECT_EQ(raw.One("Select PARTNER_ID From products Where ID = 3"), "1");
    ASSERT_TRUE(routines_.UpdateProductsSupplierEx(3, "Skladišče A"));
    EXPECT_EQ(raw.One("Select LOCATION From products Where ID = 3"), "Skladišče A");
}

TEST_F(TDbRoutinesTest, DocumentRoutines) {
    auto raw = Raw();
    ASSERT_TRUE(routines_.SaveDocVersion(4));
    ASSERT_TRUE(routines_.SaveDocVersion(4));
    // Each SaveDocVersion adds a version, so two calls leave the maximum at 2, with four items
    // across those versions.
    EXPECT_EQ(raw.One("Select Max(VERSION) From ver_headers Where ID = 4"), "2");
    EXPECT_EQ(raw.One("Select Count(*) From ver_items v Join ver_headers h On h.ARC_ID = "
                      "v.ARC_ID Where h.ID = 4"),
              "4");

    raw.Exec("Update doc_headers Set SUM_PAYED = 0 Where ID = 5");
    // With SUM_PAYED zeroed, recalculation sums document 5's linked payments back to 23.6000. Once
    // those payments are deleted, it becomes 0.0000.
    ASSERT_TRUE(routines_.RecalcDocPayments(5, 0));
    EXPECT_EQ(raw.One("Select SUM_PAYED From doc_headers Where ID = 5"), "23.6000");
    raw.Exec("Delete From payments Where LINK = 5");
    ASSERT_TRUE(routines_.RecalcDocPayments(5, 1));
    EXPECT_EQ(raw.One("Select SUM_PAYED From doc_headers Where ID = 5"), "0.0000");

    EXPECT_TRUE(routines_.ProcessDoc(5));
    EXPECT_TRUE(routines_.ProcessPartner(1));
}

TEST_F(TDbRoutinesTest, ArchiveAndBackAndSms) {
    auto raw = Raw();
    raw.Exec("Insert Into doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, DOC_TIME, PARTNER_ID, "
             "STATUS, DATE_ENTRY, LOCKED, USER_ENTRY, PAYMENT_ID) Values (9100, 2005, 1, 1, "
             "'2005-03-01 10:00:00', 1, 5, '2005-03-01', '1', 'admin', 1)");
    // The inserted 2005 document moves to arc_headers and back, leaving arc_headers empty.
    ASSERT_TRUE(routines_.ArchiveYear("2005"));
    EXPECT_EQ(raw.One("Select Count(*) From doc_headers Where BUSINESS_YEAR = 2005"), "0");
    EXPECT_EQ(raw.One("Select Count(*) From arc_headers Where BUSINESS_YEAR = 2005"), "1");
    ASSERT_TRUE(routines_.DearchiveYear("2005"));
    EXPECT_EQ(raw.One("Select Count(*) From doc_headers Where ID = 9100"), "1");
    EXPECT_EQ(raw.One("Select Count(*) From arc_headers"), "0");

    ASSERT_TRUE(routines_.VelmoraSendSms("+38641000111", "Račun št. 5 je plačan"));
    EXPECT_EQ(raw.One("Select `TEXT` From sms_outbox Where PHONE = '+38641000111'"),
              "Račun št. 5 je plačan");
}

// A routine that cannot be reached reports failure instead of a value.
TEST_F(TDbRoutinesTest, ClosedConnectionFails) {
    // With a connection that never connected, each routine tried here reports failure: nullopt for
    // values, false for actions.
    TDbConnection closed;
    TDbRoutines routines(closed);
    EXPECT_EQ(routines.GetNextDocFursId("2026", "PP1", "BL1"), std::nullopt);
    EXPECT_EQ(routines.GetProductStock(1), std::nullopt);
    EXPECT_FALSE(routines.ProcessDoc(1));
    EXPECT_FALSE(routines.RecalcDocStock(2, false, ""));
}

} // namespace
} // namespace vesk
