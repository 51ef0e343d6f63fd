// The floor plan and the named orders on the demo database: tables moved off the plan and
// kept or deleted with their order, copies, and the named orders' add, rename and filter.

#include "sale/TFloorPlan.h"

#include "DocListPromptsScript.h"
#include "SaleTill.h"
#include "sale/TFloorPlanServices.h"
#include "sale/TOpenOrders.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

// The order document type; SetUp makes it the server's default source type and hands it to the
// services and the plans.
constexpr int kOrderType = 3;

class TFloorPlanTest : public DemoDatabaseTest {
protected:
    // Every test works through one till logged in as "ana", whose journal and documents also back
    // the floor plan services.
    void SetUp() override {
        till_ = std::make_unique<TSaleTill>(Database().Params(), "ana");
        ASSERT_TRUE(till_->connected);
        till_->settings.Server.DefaultSourceDocTypeId = kOrderType;
        sql_ = std::make_unique<TestSql>(Database().Params());
        services_ =
            std::make_unique<TFloorPlanServices>(*till_->journal, *till_->documents, kOrderType);
    }
    // A query with no value yields "?", so a missing row fails the comparison instead of throwing.
    std::string Value(const std::string& sql) { return sql_->Value(sql).value_or("?"); }
    /// A new table with an open order of one item.
    int TableWithOrder(const std::string& name) {
        // The new table is placed at 10 % / 10 % with a size of 10 % × 10 %, and its order holds
        // one unit of product 1.
        TPosSource table;
        table.Description = name;
        table.X = 10;
        table.Y = 10;
        table.Width = 10;
        table.Height = 10;
        const int id = till_->journal->SaveSource(table);
        auto order = till_->documents->New(kOrderType, 1);
        // The order is tied to the table only by this "SOURCE:<id>" link; OrdersOf counts headers
        // by the same text.
        order->Link = "SOURCE:" + std::to_string(id);
        (void)order->AddSpecification(std::make_unique<TDocItem>(
            order.get(), till_->environment->LoadProduct(1), 1.0, 1.0, 0.0));
        order->RecalcDocValues();
        EXPECT_GT(till_->documents->Save(order.get(), false, false), 0);
        return id;
    }
    std::string OrdersOf(int table) {
        return Value("SELECT COUNT(*) FROM doc_headers WHERE LINK_TO_DOC = 'SOURCE:"
                     + std::to_string(table) + "'");
    }

    std::unique_ptr<TSaleTill> till_;
    std::unique_ptr<TestSql> sql_;
    std::unique_ptr<TFloorPlanServices> services_;
    TDocListPromptsScript prompts_;
    TPosRights power_{{false, true}, {}};
};

// After Read, Row gives the table's open order with its id, its operator and a non-zero total;
// Choose returns the table's id and description, and a plan built with order type 0 offers nothing
// to choose.
TEST_F(TFloorPlanTest, TablesShowTheirOpenOrder) {
    const int table = TableWithOrder("Miza z naročilom");
    TFloorPlan plan(*services_, prompts_, power_, kOrderType);
    plan.Read();
    const TPlanSourceRow* row = plan.Row(table);
    ASSERT_NE(row, nullptr);
    EXPECT_GT(row->OrderId, 0);
    EXPECT_EQ(row->UserEntry, "ana");
    EXPECT_FALSE(row->SumRetailTax.IsZero());
    ASSERT_NE(plan.Row(1), nullptr);
    EXPECT_EQ(plan.Row(1)->Source.Description, "Miza 1");
    EXPECT_EQ(plan.Choose(table)->second, "Miza z naročilom");
    TFloorPlan noOrders(*services_, prompts_, power_, 0);
    noOrders.Read();
    EXPECT_FALSE(noOrders.Choose(table)) << "no order type, no choosing";
}

// Dragged past the left edge: "Ne" puts the table back at the edge and stores it there;
// "Da" deletes the table and its open order.
TEST_F(TFloorPlanTest, ATableDraggedOffThePlanIsPulledBackOrDeleted) {
    const TPlanSize plan{1000, 500};
    const int kept = TableWithOrder("Ostane");
    TFloorPlan floor(*services_, prompts_, power_, kOrderType);
    floor.Read();
    // The script answers the one delete question with "Ne".
    prompts_.Confirms = {false};
    // x −40 is pulled back to 0 and stored in percent of 1000×500: 0, 100/500 = 20 and 100/1000 =
    // 10, hence "0/20/10"; the order stays.
    const auto back = floor.Release(kept, {-40, 100, 100, 50}, plan);
    EXPECT_EQ(back.Outcome, TFloorPlan::TRelease::TOutcome::PulledBack);
    EXPECT_EQ(back.Tile, (TTileRect{0, 100, 100, 50}));
    EXPECT_EQ(Value("SELECT CONCAT(ROUND(X), '/', ROUND(Y), '/', ROUND(WIDTH)) FROM pos_sources "
                    "WHERE ID = "
                    + std::to_string(kept)),
              "0/20/10");
    EXPECT_EQ(OrdersOf(kept), "1");
    ASSERT_EQ(prompts_.Asked.size(), 1u);
    EXPECT_EQ(prompts_.Asked[0], "Želiš brisati vir?");

    const int gone = TableWithOrder("Gre");
    // "Da" on a tile past the right edge removes the table, its linked order and its row in the
    // plan.
    prompts_.Confirms = {true};
    EXPECT_EQ(floor.Release(gone, {1200, 100, 100, 50}, plan).Outcome,
              TFloorPlan::TRelease::TOutcome::Deleted);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM pos_sources WHERE ID = " + std::to_string(gone)), "0");
    EXPECT_EQ(OrdersOf(gone), "0");
    EXPECT_EQ(floor.Row(gone), nullptr);

    // Inside the plan nothing is asked.
    EXPECT_EQ(floor.Release(kept, {500, 250, 100, 50}, plan).Outcome,
              TFloorPlan::TRelease::TOutcome::Saved);
    // A release inside the plan is stored without a question: 500/1000 and 250/500 are both 50 %.
    EXPECT_EQ(Value("SELECT CONCAT(ROUND(X), '/', ROUND(Y)) FROM pos_sources WHERE ID = "
                    + std::to_string(kept)),
              "50/50");
}

TEST_F(TFloorPlanTest, ACopyIsStoredOnlyWhenNamed) {
    TFloorPlan floor(*services_, prompts_, power_, kOrderType);
    floor.Read();
    const std::string before = Value("SELECT COUNT(*) FROM pos_sources");
    // A cancelled name dialog stores nothing and asks exactly one question.
    prompts_.Texts = {std::nullopt};
    EXPECT_FALSE(floor.CopySource(2));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM pos_sources"), before);
    ASSERT_EQ(prompts_.Asked.size(), 1u);
    EXPECT_EQ(prompts_.Asked[0], "Vpiši ime vira");

    // With a name typed, CopySource returns the new id, and the stored copy carries that name and
    // the shifted place "35/15".
    prompts_.Texts = {std::string("Miza 2 (kopija)")};
    const auto copy = floor.CopySource(2);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Value("SELECT CONCAT(DESCRIPTION, '/', ROUND(X), '/', ROUND(Y)) FROM pos_sources "
                    "WHERE ID = "
                    + std::to_string(*copy)),
              "Miza 2 (kopija)/35/15");
}

TEST_F(TFloorPlanTest, NamedOrdersAreAddedRenamedAndFilteredByName) {
    // Named orders are open orders whose name is kept in NOTES_EX; Read filters them by that name.
    const TPosRights rights({true, false}, {});
    TOpenOrders orders(*till_->lists, prompts_, rights);
    orders.Read("Vrt");
    // An empty text counts as no name, so Add returns nothing.
    prompts_.Texts = {std::string()};
    EXPECT_FALSE(orders.Add()) << "an empty name creates nothing";
    prompts_.Texts = {std::string("Vrt: Novak")};
    const auto added = orders.Add();
    ASSERT_TRUE(added);
    // The added order is stored as type 3, status 1, partner 1, with the typed name in NOTES_EX.
    EXPECT_EQ(Value("SELECT CONCAT(DOC_TYPE, '/', STATUS, '/', PARTNER_ID, '/', NOTES_EX) FROM "
                    "doc_headers WHERE ID = "
                    + std::to_string(*added)),
              "3/1/1/Vrt: Novak");

    // Reading again picks up the new order; it must be the only one matching "Vrt".
    orders.Read("Vrt");
    ASSERT_EQ(orders.Rows().size(), 1u);
    prompts_.Texts = {std::string()};
    EXPECT_FALSE(orders.Rename(0)) << "an empty name keeps the old one";
    prompts_.Texts = {std::string("Vrt: Kovač")};
    EXPECT_TRUE(orders.Rename(0));
    ASSERT_EQ(orders.Rows().size(), 1u);
    EXPECT_EQ(orders.Rows()[0].NotesEx, "Vrt: Kovač");

    // The filter is a value: quotes and wildcards find nothing rather than everything.
    for (const char* filter : {"%", "' OR '1'='1", "_"}) {
        // Each filter is compared as text, so a percent sign, an underscore or a quote matches no
        // name.
        orders.Read(filter);
        EXPECT_TRUE(orders.Rows().empty()) << filter;
    }
    // An empty filter lists every named order.
    orders.Read("");
    EXPECT_FALSE(orders.Rows().empty());

    // Filtering by the new name finds the renamed order; after "Da" Delete removes both its row
    // and its header.
    orders.Read("Kovač");
    prompts_.Confirms = {true};
    EXPECT_TRUE(orders.Delete(0));
    EXPECT_TRUE(orders.Rows().empty());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_headers WHERE ID = " + std::to_string(*added)), "0");
}

} // namespace
} // namespace vesk::test
