/*
 * Checks that the payment-mode access object answers from a list it read once: lookups by name and
 * by id, filtered views, and that rows added to the table only appear after an explicit refresh.
 */
#include "documents/TPaymentDAL.h"

#include "DocDbFixture.h"

namespace vesk::test {
namespace {

class TPaymentDALTest : public DocDbTest {};

TEST_F(TPaymentDALTest, ModesComeFromTheCachedList) {
    const auto& payments = Manager().PaymentDAL();
    ASSERT_EQ(payments.Payments().size(), 6u);
    EXPECT_EQ(payments.GetPaymentModeId("CASH"), 1);
    // Two modes answer to this name and the lookup returns the first one's id; an unknown name
    // gives 0.
    EXPECT_EQ(payments.GetPaymentModeId("CREDIT_CARD"), 2) << "the first of two";
    EXPECT_EQ(payments.GetPaymentModeId("BITCOIN"), 0);
    EXPECT_EQ(payments.GetPaymentModeParams(3), std::vector<std::string>{"TRR"});
    EXPECT_TRUE(payments.GetPaymentModeParams(77).empty());
    EXPECT_EQ(payments.View(false, false).size(), 6u);
    // With both flags set the view leaves out modes 3 and 4, so 4 of the 6 remain.
    const auto shown = payments.View(true, true);
    ASSERT_EQ(shown.size(), 4u);
    for (const auto& mode : shown) {
        EXPECT_NE(mode.Id, 3);
        EXPECT_NE(mode.Id, 4);
    }
    // Later changes in the table are not seen until the list is read again.
    ASSERT_TRUE(Sql().Exec(
        "INSERT INTO type_payment (ID, DESCRIPTION, PARAMS) VALUES (7, 'x', 'CASH,EUR')"));
    EXPECT_EQ(payments.Payments().size(), 6u);
    ASSERT_TRUE(Manager().PaymentDAL().Refresh());
    // The new row's PARAMS value is split on commas into two entries.
    EXPECT_EQ(Manager().PaymentDAL().GetPaymentModeParams(7),
              (std::vector<std::string>{"CASH", "EUR"}));
}

} // namespace
} // namespace vesk::test
