// A table's order through a shift on the demo database: opened, items added from two
// tills, a sale moved onto another table, paid in part, billed; with the kitchen and bar
// tickets each save prints. What each till sees and what is stored are checked.

#include "sale/TOrderDesk.h"

#include "CheckoutPromptsScript.h"
#include "SaleTill.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <map>

namespace vesk::test {
namespace {

constexpr int kOrderType = 3;
constexpr int kCash = 1;
constexpr int kEspresso = 1;
constexpr int kCappuccino = 3;
constexpr int kSandwich = 64; ///< a dish: "PRINT_SEC" sends it to the kitchen

/// The till's checkout with the order tickets kept instead of printed.
class TTicketServices : public TCheckoutServices {
public:
    using TCheckoutServices::TCheckoutServices;
    void PrintOrderTicket(TDocument& ticket, const std::string& printer) override {
        std::string products;
        for (const auto& item : ticket.Specification())
            products += (products.empty() ? "" : ",") + std::to_string(item->ProductId);
        Tickets.emplace_back(printer, products);
    }
    std::vector<std::pair<std::string, std::string>> Tickets;
};

struct TDeskTill {
    TDeskTill(const TConnectionParams& params, const std::string& login,
              const TCheckoutSettings& settings)
        : till(params, login)
        , sql(params)
        , services(till.Parts(login))
        , desk(services, prompts, settings) {}
    void Add(TDocument& order, int productId) {
        auto item = std::make_unique<TDocItem>(&order, till.environment->LoadProduct(productId),
                                               1.0, 1.0, 0.0);
        item->IsNew = true;
        // The sale screen's product look-up brings the product type's flags ("PRINT_SEC");
        // the document rules' look-up used here does not.
        if (item->Product)
            item->Product->TypeParams =
                sql.Value("SELECT t.PARAMS FROM products p JOIN type_product t ON t.ID = "
                          "p.TYPE_ID WHERE p.ID = "
                          + std::to_string(productId))
                    .value_or("");
        (void)order.AddSpecification(std::move(item));
        order.RecalcDocValues();
    }

    TSaleTill till;
    TestSql sql;
    TTicketServices services;
    TCheckoutPromptsScript prompts;
    TOrderDesk desk;
};

class TOrderDeskTest : public DemoDatabaseTest {
protected:
    void SetUp() override {
        settings_.DefaultDocTypeId = 1;
        settings_.OrderDocTypeId = kOrderType;
        settings_.DefaultPaymentType = kCash;
        settings_.Sources = TPosSourceMode::psmTables;
        settings_.PosPrinterOrder = "Šank";
        settings_.PosPrinterOrder2 = "Kuhinja";
        settings_.WorkDocOnlyDiff = true;
        sql_ = std::make_unique<TestSql>(Database().Params());
    }
    std::string Value(const std::string& sql) { return sql_->Value(sql).value_or("?"); }
    std::string StoredProducts(int uniq) {
        return Value("SELECT COALESCE(GROUP_CONCAT(PRODUCT_ID ORDER BY PRODUCT_ID), '') FROM "
                     "doc_items WHERE HEADER_ID = "
                     + std::to_string(uniq));
    }

    TCheckoutSettings settings_;
    std::unique_ptr<TestSql> sql_;
};

TEST_F(TOrderDeskTest, ATablesOrderFromOpeningToTheBill) {
    TDeskTill ana(Database().Params(), "ana", settings_);
    TDeskTill bor(Database().Params(), "bor", settings_);
    ASSERT_TRUE(ana.till.connected && bor.till.connected);

    // Ana opens table 5 (no order yet) and orders a coffee and a sandwich.
    auto anas = ana.desk.OpenTable(5, "Miza 5");
    ASSERT_TRUE(anas);
    EXPECT_EQ(anas->Uniq, 0);
    EXPECT_EQ(anas->Link, "SOURCE:5");
    EXPECT_EQ(anas->Param6, "Miza 5");
    ana.Add(*anas, kEspresso);
    ana.Add(*anas, kSandwich);
    ASSERT_TRUE(ana.desk.SaveOrder(*anas).Saved());
    const int order = anas->Uniq;
    ASSERT_GT(order, 0);
    using TTickets = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(ana.services.Tickets, (TTickets{{"Šank", "1"}, {"Kuhinja", "64"}}));

    // Bor opens the same table, sees Ana's rows and adds a cappuccino: only it is printed.
    auto bors = bor.desk.OpenTable(5, "Miza 5");
    ASSERT_TRUE(bors);
    EXPECT_EQ(bors->Uniq, order);
    EXPECT_EQ(bors->ItemCount(), 2u);
    bor.Add(*bors, kCappuccino);
    ASSERT_TRUE(bor.desk.SaveOrder(*bors).Saved());
    EXPECT_EQ(bor.services.Tickets, (TTickets{{"Šank", "3"}}));

    // Ana, still on her copy, adds another coffee: Bor's cappuccino stays.
    ana.services.Tickets.clear();
    ana.Add(*anas, kEspresso);
    const auto merged = ana.desk.SaveOrder(*anas);
    ASSERT_TRUE(merged.Saved());
    EXPECT_FALSE(merged.Warnings.empty()) << "Ana is told the order had changed";
    EXPECT_EQ(StoredProducts(order), "1,1,3,64");
    EXPECT_EQ(ana.services.Tickets, (TTickets{{"Šank", "1"}})) << "only the new coffee";

    // Bor rings up a sale at the bar and moves it onto table 6, which gets its own order.
    auto sale = bor.till.documents->New(1, bor.till.documents->DefaultPartnerId());
    bor.Add(*sale, kCappuccino);
    bor.Add(*sale, kSandwich);
    auto table6 = bor.desk.MoveToOrder(*sale, 6, "Miza 6");
    ASSERT_TRUE(table6);
    EXPECT_EQ(table6->DocTypeId(), kOrderType);
    EXPECT_EQ(table6->Link, "SOURCE:6");
    ASSERT_TRUE(bor.desk.SaveOrder(*table6).Saved());
    EXPECT_EQ(StoredProducts(table6->Uniq), "3,64");
    EXPECT_NE(table6->Uniq, order);

    // Table 5 pays the sandwich now, the rest later.
    auto five = ana.desk.OpenTable(5, "Miza 5");
    ASSERT_TRUE(five);
    std::size_t sandwich = 0;
    for (std::size_t i = 0; i < five->ItemCount(); ++i)
        if (five->Item(i).ProductId == kSandwich)
            sandwich = i;
    ana.prompts.Ticks = {std::vector<std::size_t>{sandwich}};
    ana.prompts.Picks = {{TPaymentAnswer::Ok, kCash}};
    const auto part = ana.desk.PayPart(*five);
    ASSERT_GT(part.BillUniq, 0);
    EXPECT_EQ(StoredProducts(part.BillUniq), "64");
    EXPECT_EQ(StoredProducts(order), "1,1,3");

    // And the rest: one bill, the table's order emptied for the next guests.
    ana.prompts.Picks = {{TPaymentAnswer::Ok, kCash}};
    const auto bill = ana.desk.Bill(*five, {false, true, false, {}});
    ASSERT_GT(bill.BillUniq, 0) << (bill.Errors.empty() ? "" : bill.Errors[0]);
    EXPECT_EQ(StoredProducts(bill.BillUniq), "1,1,3");
    EXPECT_EQ(StoredProducts(order), "");
    EXPECT_EQ(Value("SELECT ROUND(SUM(PAYMENT_VALUE), 2) = ROUND((SELECT SUM(SUM_RETAILTAX) FROM "
                    "doc_headers WHERE ID IN ("
                    + std::to_string(part.BillUniq) + ", " + std::to_string(bill.BillUniq)
                    + ")), 2) FROM payments WHERE LINK IN (" + std::to_string(part.BillUniq) + ", "
                    + std::to_string(bill.BillUniq) + ")"),
              "1")
        << "both bills paid to the cent";

    // Bor's copy of table 5 is stale: billing it is refused and shows the empty order.
    bor.prompts.Picks = {{TPaymentAnswer::Ok, kCash}};
    const auto again = bor.desk.Bill(*bors, {false, true, false, {}});
    EXPECT_EQ(again.BillUniq, 0);
    EXPECT_TRUE(again.OtherTill);
    ASSERT_TRUE(again.ReloadedOrder);
    EXPECT_EQ(again.ReloadedOrder->ItemCount(), 0u);
}

// Two waiters open the same free table at once; each saves a new order. The table keeps one
// order holding both rounds.
TEST_F(TOrderDeskTest, TwoNewOrdersOfOneFreeTableBecomeOne) {
    TDeskTill ana(Database().Params(), "ana", settings_);
    TDeskTill bor(Database().Params(), "bor", settings_);
    ASSERT_TRUE(ana.till.connected && bor.till.connected);
    auto anas = ana.desk.OpenTable(4, "Miza 4");
    auto bors = bor.desk.OpenTable(4, "Miza 4");
    ASSERT_TRUE(anas && bors);
    ASSERT_EQ(anas->Uniq, 0);
    ASSERT_EQ(bors->Uniq, 0);
    ana.Add(*anas, kEspresso);
    bor.Add(*bors, kCappuccino);
    ASSERT_TRUE(ana.desk.SaveOrder(*anas).Saved());
    const auto second = bor.desk.SaveOrder(*bors);
    ASSERT_TRUE(second.Saved());
    EXPECT_FALSE(second.Warnings.empty());

    EXPECT_EQ(bors->Uniq, anas->Uniq);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_headers WHERE LINK_TO_DOC = 'SOURCE:4'"), "1");
    EXPECT_EQ(StoredProducts(anas->Uniq), "1,3");
    EXPECT_EQ(bor.services.Tickets.size(), 1u) << "Bor's round only";
}

} // namespace
} // namespace vesk::test
