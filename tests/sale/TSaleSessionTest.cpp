// Ringing up: which scans, taps and typed numbers fold into an existing row, the stock
// questions, free prices, the divider and the customer display.

#include "sale/TSaleSession.h"

#include "SaleFakes.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::MakeProduct;

// Builds a two-decimal Money with ties to even, so expected totals and prices such as Eur(1.60)
// compare exactly against what the session computes.
Money Eur(double amount) {
    return Money::FromDouble(amount, 2, RoundingMode::TiesToEven);
}

// Registers the products the tests ring up. Settings are changed after the session exists in
// several tests and the session is expected to follow them, as when the lookup order changes
// between calls.
class SaleSessionTest : public ::testing::Test {
protected:
    SaleSessionTest() {
        // The arguments read as id, name, net price, tax percent, stock and EAN: 1.311475 × 1.22
        // gives the 1.60 gross that the display and totals expect, and the quantity test notes "10
        // on stock".
        services_.Add(MakeProduct(1, "Espresso", 1.311475, 22, 10, "3837001000015"));
        // 1.643836 × 1.095 gives 1.80 gross at the lower tax rate.
        services_.Add(MakeProduct(59, "Rogljiček z nugatom", 1.643836, 9.5, 10, "3837001000596"));
        // With SellFactor 6, each scan or tap adds six, so the SellFactor case ends at a quantity
        // of 12.
        TSaleProduct sixPack = MakeProduct(30, "Pivo 6 x 0,5 l", 1.0, 22, 100, "3837001000305");
        sixPack.SellFactor = 6;
        services_.Add(sixPack);
        // A stock of exactly one lets the first scan through and refuses the second.
        services_.Add(MakeProduct(40, "Zadnji kos", 1.0, 22, 1, "3837001000404"));
        // A stock of zero drives the NotOnStock refusal and the question about taking it back as a
        // return.
        services_.Add(MakeProduct(50, "Ni na zalogi", 1.0, 22, 0, "3837001000503"));
        // A zero price makes the session ask for a free price. Its stock of 0 does not keep it off
        // the document in the free price test.
        services_.Add(MakeProduct(94, "Prosta cena", 0, 22, 0, "3837001000947"));
        // Product() hands back a modifiable product, so changes made after Add, here and in
        // Reprice, reach the session's later lookups.
        services_.Product(94).IsService = true;
        TSaleProduct divider = MakeProduct(900, "----------", 0, 22, 0, "2900000009000");
        // The divider is an ordinary product whose id is named by ItemDividerId. Each add gives a
        // row of quantity 0 that never merges.
        services_.Add(divider);
        settings_.ItemDividerId = 900;
    }

    // Creates the session on first use, so a test can set settings_ before it. Opening the first
    // document must succeed, and it is this call that sends the blank display lines checked in
    // CustomerDisplayLines.
    TSaleSession& Session() {
        if (!session_) {
            session_ = std::make_unique<TSaleSession>(services_, view_, settings_);
            EXPECT_TRUE(session_->NewDocument());
        }
        return *session_;
    }
    // Quantities in row order, so one comparison checks both how many rows there are and whether
    // adds merged.
    std::vector<double> Quantities() {
        std::vector<double> quantities;
        for (const TSaleLine& line : Session().Document().Lines()) {
            quantities.push_back(line.Qty);
        }
        return quantities;
    }

    // The fake holds the products and records every customer display send in Display.
    test::TFakeSaleServices services_;
    // Supplies scripted answers (return, free price) and records messages, refusals and the
    // questions asked.
    test::TScriptedSaleView view_;
    TSaleSettings settings_;
    // Declared last, so it is destroyed before the services, view and settings it was built with.
    std::unique_ptr<TSaleSession> session_;
};

// Only Scan, Tap and Reprice use the id paired with a step. The others ignore it.
enum class TStep { Scan, Tap, EmptyInput, Reprice, DiscountFirstRow, SelectFirstRow };

struct TMergeCase {
    const char* Name;
    bool MultipleProducts;
    std::vector<std::pair<TStep, int>> Steps;
    std::vector<double> Quantities;
};

class SaleSessionMerge : public SaleSessionTest,
                         public ::testing::WithParamInterface<TMergeCase> {};

TEST_P(SaleSessionMerge, RowsAfterTheSteps) {
    const TMergeCase& c = GetParam();
    // Set before Session() so the session that is about to be created starts with this switch.
    settings_.MultipleProducts = c.MultipleProducts;
    TSaleSession& session = Session();
    for (const auto& [step, id] : c.Steps) {
        switch (step) {
        case TStep::Scan:
            session.AddFromInput(services_.Product(id).EAN);
            break;
        case TStep::Tap:
            session.AddItemToDocument(id);
            break;
        case TStep::EmptyInput:
            session.AddFromInput("");
            break;
        // Changes the product's prices after it is on the document, so the next scan no longer
        // matches the row's price and a second row is expected.
        case TStep::Reprice:
            services_.Product(id).PriceRetail = Money(2);
            services_.Product(id).PriceRetailWithTax = Money(2, 4400);
            break;
        case TStep::DiscountFirstRow:
            // A failed discount ends the test here, since the later quantities would be
            // meaningless.
            ASSERT_EQ(session.DiscountPercent(0, 10), TSaleRefusal::None);
            break;
        case TStep::SelectFirstRow:
            session.SetCurrentRow(0);
            break;
        }
    }
    EXPECT_EQ(Quantities(), c.Quantities);
    // No case may show a message, not even empty input before any product, which quietly adds
    // nothing.
    EXPECT_TRUE(view_.Messages.empty());
}

// Example: scanning 1, then 59, then an empty input gives {1, 2}, because empty input repeats the
// last product and it folds into row 59. With MultipleProducts on, empty input still raises the
// selected row 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaleSessionMerge,
    ::testing::Values(
        TMergeCase{"SameCodeTwice", false, {{TStep::Scan, 1}, {TStep::Scan, 1}}, {2}},
        TMergeCase{"PriceChangedBetweenScans",
                   false,
                   {{TStep::Scan, 1}, {TStep::Reprice, 1}, {TStep::Scan, 1}},
                   {1, 1}},
        TMergeCase{"TileTwice", false, {{TStep::Tap, 1}, {TStep::Tap, 1}}, {2}},
        TMergeCase{"ScanThenTile", false, {{TStep::Scan, 59}, {TStep::Tap, 59}}, {2}},
        TMergeCase{"DiscountedRowKeepsItsPrice",
                   false,
                   {{TStep::Tap, 1}, {TStep::DiscountFirstRow, 0}, {TStep::Tap, 1}},
                   {1, 1}},
        TMergeCase{"SellFactor", false, {{TStep::Scan, 30}, {TStep::Tap, 30}}, {12}},
        TMergeCase{
            "MultipleProductsKeepsRowsApart", true, {{TStep::Tap, 1}, {TStep::Tap, 1}}, {1, 1}},
        TMergeCase{"EmptyInputAddsTheLastProduct",
                   false,
                   {{TStep::Scan, 1}, {TStep::Scan, 59}, {TStep::EmptyInput, 0}},
                   {1, 2}},
        TMergeCase{
            "EmptyInputRaisesTheCurrentRow",
            true,
            {{TStep::Tap, 1}, {TStep::Tap, 59}, {TStep::SelectFirstRow, 0}, {TStep::EmptyInput, 0}},
            {2, 1}},
        TMergeCase{"DividerNeverMerges", false, {{TStep::Tap, 900}, {TStep::Tap, 900}}, {0, 0}},
        TMergeCase{"NothingBeforeTheFirstProduct", false, {{TStep::EmptyInput, 0}}, {}}),
    [](const auto& row) { return std::string(row.param.Name); });

// The supplier code "1" is tried before product number 1. With both off and only EAN on, "1"
// matches nothing, gives ProductNotFound and adds no third row.
TEST_F(SaleSessionTest, CodesAreLookedUpInTheConfiguredOrder) {
    services_.Product(59).SupplierCode = "1";
    settings_.SearchSupplier = true;
    settings_.SearchId = true;
    Session().AddFromInput("1");
    ASSERT_EQ(Session().Document().LineCount(), 1U);
    EXPECT_EQ(Session().Document().Lines()[0].ProductId, 59) << "the supplier code comes first";

    settings_.SearchSupplier = false;
    Session().AddFromInput("1");
    EXPECT_EQ(Session().Document().Lines()[1].ProductId, 1) << "then the product number";

    settings_.SearchId = false;
    settings_.SearchEAN = true;
    Session().AddFromInput("1");
    EXPECT_EQ(view_.Messages, std::vector{TSaleMessage::ProductNotFound});
    EXPECT_EQ(Session().Document().LineCount(), 2U);
}

// The check ignores surrounding blanks and counts against EanWidth: 12 digits fall short of the
// default width, 8 digits are complete once the width is 8. With AutoEanClick off, no code counts
// as complete.
TEST_F(SaleSessionTest, CompleteCodeIsAddedWithoutEnter) {
    settings_.AutoEanClick = true;
    EXPECT_TRUE(Session().IsCompleteCode(" 3837001000015 "));
    EXPECT_FALSE(Session().IsCompleteCode("383700100001"));
    settings_.EanWidth = 8;
    EXPECT_TRUE(Session().IsCompleteCode("38370010"));
    settings_.AutoEanClick = false;
    EXPECT_FALSE(Session().IsCompleteCode("3837001000015"));
}

// Without NoStockIsReturn the product is refused. With it, each add asks: "no" adds nothing, "yes"
// adds a row of -1 whose total is -1.0 × 1.22 = -1.22. A second return is asked again and gets its
// own row.
TEST_F(SaleSessionTest, OutOfStockIsRefusedOrTakenBackAsReturn) {
    Session().AddFromInput(services_.Product(50).EAN);
    EXPECT_EQ(view_.Messages, std::vector{TSaleMessage::NotOnStock});
    EXPECT_FALSE(Session().Document().HasLines());

    settings_.NoStockIsReturn = true;
    view_.AnswerReturn = false;
    Session().AddItemToDocument(50);
    EXPECT_FALSE(Session().Document().HasLines()) << "the operator said no";
    view_.AnswerReturn = true;
    Session().AddItemToDocument(50);
    EXPECT_EQ(view_.ReturnQuestions, 2);
    EXPECT_EQ(Quantities(), std::vector<double>{-1});
    EXPECT_EQ(Session().Document().Totals().Total, Eur(-1.22));
    services_.Product(50).Stock = -5; // still short after the first return
    Session().AddItemToDocument(50);
    EXPECT_EQ(view_.ReturnQuestions, 3);
    EXPECT_EQ(Quantities(), (std::vector<double>{-1, -1})) << "each return is a row of its own";
}

// The refusal reports the stock that blocked it (1), and the first row stays at 1.
TEST_F(SaleSessionTest, SecondScanOfTheLastPieceIsRefused) {
    Session().AddFromInput(services_.Product(40).EAN);
    Session().AddFromInput(services_.Product(40).EAN);
    EXPECT_EQ(Quantities(), std::vector<double>{1});
    ASSERT_EQ(view_.Refusals.size(), 1U);
    EXPECT_EQ(view_.Refusals[0].Stock, 1);
}

// Raising to 11 over a stock of 10 is refused, 10 is accepted, and lowering to 4 passes even when
// stock has dropped to 2. Setting 0 removes the row and leaves no current row.
TEST_F(SaleSessionTest, QuantityDialogRules) {
    Session().AddItemToDocument(1); // 10 on stock
    Session().ChangeQuantity(0, 11, 1);
    EXPECT_EQ(Quantities(), std::vector<double>{1}) << "more than the stock";
    EXPECT_EQ(view_.Refusals.size(), 1U);
    Session().ChangeQuantity(0, 10, 1);
    EXPECT_EQ(Quantities(), std::vector<double>{10});
    services_.Product(1).Stock = 2; // another till sold some meanwhile
    Session().ChangeQuantity(0, 4, 1);
    EXPECT_EQ(Quantities(), std::vector<double>{4}) << "taking some back needs no stock";
    Session().ChangeQuantity(0, 0, 1);
    EXPECT_FALSE(Session().Document().HasLines()) << "quantity 0 deletes the row";
    EXPECT_FALSE(Session().CurrentRow());
}

// The price typed when asked becomes the row amount. Both kinds of discount are refused with a
// message each, and the total stays 2.44. Cancelling the question keeps the row at amount 0.
TEST_F(SaleSessionTest, FreePriceIsAskedAndTakesNoDiscount) {
    view_.FreePrice = Eur(2.44);
    Session().AddItemToDocument(94);
    ASSERT_EQ(Session().Document().LineCount(), 1U);
    EXPECT_EQ(Session().Document().Lines()[0].Amount(), Eur(2.44));
    EXPECT_EQ(Session().DiscountPercent(0, 10), TSaleRefusal::FreePrice);
    EXPECT_EQ(Session().DiscountAmount(0, Eur(1)), TSaleRefusal::FreePrice);
    EXPECT_EQ(view_.Messages,
              (std::vector{TSaleMessage::FreePriceNoDiscount, TSaleMessage::FreePriceNoDiscount}));
    EXPECT_EQ(Session().Document().Totals().Total, Eur(2.44));

    view_.FreePrice.reset();
    Session().AddItemToDocument(94);
    EXPECT_EQ(view_.PriceQuestions, 2);
    ASSERT_EQ(Session().Document().LineCount(), 2U) << "cancelling keeps the row at price 0";
    EXPECT_EQ(Session().Document().Lines()[1].Amount(), Money());
}

// The divider is added without a price question or a display send. Its quantity of 0 makes a line
// amount refusal, so the total stays the espresso's 1.60.
TEST_F(SaleSessionTest, DividerIsALineOfNoAmount) {
    Session().AddItemToDocument(1);
    services_.Display.clear();
    Session().AddDivider();
    ASSERT_EQ(Session().Document().LineCount(), 2U);
    EXPECT_TRUE(Session().Document().Lines()[1].IsDivider);
    EXPECT_EQ(view_.PriceQuestions, 0) << "no free price for the divider";
    EXPECT_TRUE(services_.Display.empty()) << "the customer sees no divider";
    EXPECT_EQ(Session().LineAmount(1, Eur(5)), TSaleRefusal::ZeroQuantity);
    EXPECT_EQ(view_.Messages, std::vector{TSaleMessage::ZeroQuantityAmount});
    EXPECT_EQ(Session().Document().Totals().Total, Eur(1.60));
}

// 1011.885246 × 1.22 gives 1234.50, shown as "1.234.50". The comma in the product name reaches the
// display as a period. The second espresso scan merges, so its display line shows "2 x".
TEST_F(SaleSessionTest, CustomerDisplayLines) {
    services_.Add(MakeProduct(7, "Vroča čokolada, velika", 1011.885246, 22, 5, "3837001000077"));
    Session(); // a new document blanks the display
    ASSERT_EQ(services_.Display.size(), 1U);
    EXPECT_EQ(services_.Display[0], (ISaleServices::TDisplayLines{{"LINE1", ""}, {"LINE2", ""}}));
    Session().AddFromInput("3837001000015");
    Session().AddFromInput("3837001000015");
    Session().AddItemToDocument(7);
    ASSERT_EQ(services_.Display.size(), 4U);
    EXPECT_EQ(services_.Display[1],
              (ISaleServices::TDisplayLines{{"LINE1", "Espresso"}, {"LINE2", "1 x 1.60 EUR"}}));
    EXPECT_EQ(services_.Display[2][1].second, "2 x 1.60 EUR");
    EXPECT_EQ(services_.Display[3],
              (ISaleServices::TDisplayLines{{"LINE1", "Vroča čokolada. velika"},
                                            {"LINE2", "1 x 1.234.50 EUR"}}));

    settings_.UseDisplay = false;
    Session().AddItemToDocument(1);
    EXPECT_EQ(services_.Display.size(), 4U) << "USE_DISPLAY=0 sends nothing";
}

// The quantity question is asked for the two new rows, 0 and 1. The third tap merges into row 0
// and asks nothing.
TEST_F(SaleSessionTest, AskQuantityAfterAddingWhenSet) {
    settings_.AskQtyOnAdd = true;
    Session().AddItemToDocument(1);
    Session().AddItemToDocument(59);
    Session().AddItemToDocument(1); // merged: no new row to ask about
    EXPECT_EQ(view_.QuantityRows, (std::vector<std::size_t>{0, 1}));
}

} // namespace
} // namespace vesk
