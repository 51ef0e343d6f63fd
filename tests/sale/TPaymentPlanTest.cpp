/*
 * Checks TPaymentPlan, which parses text such as "2:10.00,1" into modes with optional amounts. It
 * then answers TPaymentEntry's questions from that list and reports through RanOut when the list
 * ended before the total was paid.
 */
#include "sale/TPaymentPlan.h"

#include "CheckoutPromptsScript.h"
#include "sale/TPaymentEntry.h"

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

TEST(TPaymentPlanTest, ReadsModesAndAmountsAndRefusesTheRest) {
    const auto plan = TPaymentPlan::Parse("2:10.00,1");
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->size(), 2u);
    EXPECT_EQ((*plan)[0].ModeId, 2);
    EXPECT_EQ((*plan)[0].Amount, Eur("10.00"));
    EXPECT_EQ((*plan)[1].ModeId, 1);
    EXPECT_FALSE((*plan)[1].Amount);

    // These are refused: empty text, zero and negative ids, non-numbers, a missing or exponent
    // amount, empty items and other separators.
    for (const char* wrong :
         {"", "0", "-1", "x", "2:", "2:abc", "2:1e3", "2,", ",2", "2;1", "2:1:3"})
        EXPECT_FALSE(TPaymentPlan::Parse(wrong)) << wrong;
}

TEST(TPaymentPlanTest, PaysAsPlannedAndSaysWhenItRanOut) {
    const std::vector<TPayment> modes = {{1, "Gotovina", "CASH"}, {2, "Kartica", "CREDIT_CARD"}};

    TPaymentPlan plan(*TPaymentPlan::Parse("2:10.00,1"), std::nullopt);
    const auto payments = TPaymentEntry(plan, modes, {1, false}).Collect(Eur("12.34"));
    ASSERT_TRUE(payments);
    ASSERT_EQ(payments->size(), 2u);
    EXPECT_EQ((*payments)[0].Value, Eur("10.00"));
    EXPECT_EQ((*payments)[1].ModeId, 1);
    EXPECT_EQ((*payments)[1].Value, Eur("2.34"));
    EXPECT_FALSE(plan.RanOut());

    // 5.00 of 12.34 leaves the rest unplanned, so Collect fails.
    TPaymentPlan tooShort(*TPaymentPlan::Parse("2:5.00"), std::nullopt);
    EXPECT_FALSE(TPaymentEntry(tooShort, modes, {1, false}).Collect(Eur("12.34")));
    EXPECT_TRUE(tooShort.RanOut());
}

} // namespace
} // namespace vesk::test
