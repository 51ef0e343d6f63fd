/*
 * Checks how TPaymentEntry splits a sale total into TSalePayment rows. It is driven by
 * TCheckoutPromptsScript, which hands out scripted mode picks and amounts in order and records the
 * texts it was shown. Each test builds an entry from the prompts, the payment modes and a {mode,
 * flag} pair, then calls Collect once. It then compares the payments, or their absence after a
 * cancel, with those records.
 */
#include "sale/TPaymentEntry.h"

#include "CheckoutPromptsScript.h"

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

constexpr int kCash = 1;
constexpr int kCard = 2;

// The card's parameters are two comma-separated words, and the first test expects them split and
// trimmed.
std::vector<TPayment> Modes() {
    return {{kCash, "Gotovina", "CASH"}, {kCard, "Kartica", "CREDIT_CARD, CARD"}};
}

struct TPaid {
    int Mode;
    const char* Value;
};

// The size is asserted first so the loop never indexes past either vector.
void ExpectPayments(const std::vector<TSalePayment>& payments, std::vector<TPaid> expected) {
    ASSERT_EQ(payments.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(payments[i].ModeId, expected[i].Mode) << i;
        EXPECT_EQ(payments[i].Value, Eur(expected[i].Value)) << i;
    }
}

// The 2.34 partial payment leaves nothing owed, so collection ends without an Ok pick.
TEST(TPaymentEntryTest, CardPartThenCashRestCoversTheTotalWithoutAnotherOk) {
    TCheckoutPromptsScript prompts;
    prompts.Picks = {{TPaymentAnswer::Partial, kCard}, {TPaymentAnswer::Partial, kCash}};
    prompts.Amounts = {Eur("10.00"), Eur("2.34")};
    TPaymentEntry entry(prompts, Modes(), {kCash, false});

    const auto payments = entry.Collect(Eur("12.34"));

    ASSERT_TRUE(payments);
    ExpectPayments(*payments, {{kCard, "10.00"}, {kCash, "2.34"}});
    EXPECT_EQ((*payments)[0].Params, (std::vector<std::string>{"CREDIT_CARD", "CARD"}));
    EXPECT_EQ(prompts.Remaining, (std::vector<std::string>{"Ostane za plačilo: 12,34 €",
                                                           "Ostane za plačilo: 2,34 €"}));
    // Partial payments never ask for the cash tendered.
    EXPECT_TRUE(prompts.Changes.empty());
    // This is zero when the mode was picked through the prompts; a single mode gives its id
    // instead.
    EXPECT_EQ(entry.AutoPaymentMode(), 0);
}

// The change shown is total minus tendered: 12.34 - 20.00 gives -7,66 €. Tendering 10.00 shows
// 2,34 € still owed, and a second pick pays it.
TEST(TPaymentEntryTest, CashTenderedGivesTheChangeOrAsksForTheRest) {
    struct TCase {
        const char* Name;
        const char* Tendered;
        std::vector<TPaid> Payments;
        const char* Change;
        bool TooLittle;
    };
    const std::vector<TCase> cases = {
        {"more than the total", "20.00", {{kCash, "12.34"}}, "-7,66 €", false},
        {"exactly the total", "12.34", {{kCash, "12.34"}}, "0,00 €", false},
        {"too little", "10.00", {{kCash, "10.00"}, {kCard, "2.34"}}, "2,34 €", true},
    };
    for (const auto& c : cases) {
        TCheckoutPromptsScript prompts;
        prompts.Picks = {{TPaymentAnswer::Ok, kCash}};
        prompts.Amounts = {Eur(c.Tendered)};
        // This pick is scripted only for the short case, so the check that every pick is used
        // shows the other cases asked nothing more.
        if (c.TooLittle)
            prompts.Picks.push_back({TPaymentAnswer::Ok, kCard});
        TPaymentEntry entry(prompts, Modes(), {kCash, false});

        const auto payments = entry.Collect(Eur("12.34"));

        ASSERT_TRUE(payments) << c.Name;
        ExpectPayments(*payments, c.Payments);
        ASSERT_FALSE(prompts.Changes.empty()) << c.Name;
        EXPECT_EQ(prompts.Changes.front(), c.Change) << c.Name;
        EXPECT_EQ(prompts.Messages, c.TooLittle ? std::vector<std::string>{"Prenizek znesek!"}
                                                : std::vector<std::string>{})
            << c.Name;
        EXPECT_TRUE(prompts.Picks.empty()) << c.Name << ": every scripted answer is used";
    }
}

// A cancel after a 5.00 card part drops that part too.
TEST(TPaymentEntryTest, CancellingAnyQuestionDropsEveryPayment) {
    TCheckoutPromptsScript atTheModes;
    atTheModes.Picks = {{TPaymentAnswer::Partial, kCard}, {TPaymentAnswer::Cancel, 0}};
    atTheModes.Amounts = {Eur("5.00")};
    EXPECT_FALSE(TPaymentEntry(atTheModes, Modes(), {kCash, false}).Collect(Eur("12.34")));

    TCheckoutPromptsScript atTheAmount;
    atTheAmount.Picks = {{TPaymentAnswer::Partial, kCard}};
    atTheAmount.Amounts = {std::nullopt};
    EXPECT_FALSE(TPaymentEntry(atTheAmount, Modes(), {kCash, false}).Collect(Eur("12.34")));
}

TEST(TPaymentEntryTest, OneModeOrNoneNeedsNoDialogAndSkippedTenderingAsksNothing) {
    TCheckoutPromptsScript prompts;
    TPaymentEntry single(prompts, {{kCard, "Kartica", "CREDIT_CARD"}}, {kCash, true});
    const auto payments = single.Collect(Eur("7.50"));
    ASSERT_TRUE(payments);
    ExpectPayments(*payments, {{kCard, "7.50"}});
    EXPECT_EQ(single.AutoPaymentMode(), kCard);

    // This entry shares the prompts with the entry above, so the empty records cover both.
    TPaymentEntry skipped(prompts, {{kCash, "Gotovina", "CASH"}}, {kCash, true});
    ASSERT_TRUE(skipped.Collect(Eur("3.00")));
    EXPECT_TRUE(prompts.Remaining.empty());
    EXPECT_TRUE(prompts.AmountTitles.empty());
}

// 1.125 lies halfway between two cents, so it rounds to the even cent, 1.12. Ok on card then pays
// 5.00 - 1.12 = 3.88.
TEST(TPaymentEntryTest, AmountsAreRoundedToCentsTiesToEven) {
    TCheckoutPromptsScript prompts;
    prompts.Picks = {{TPaymentAnswer::Partial, kCard}, {TPaymentAnswer::Ok, kCard}};
    prompts.Amounts = {Eur("1.125")};
    const auto payments = TPaymentEntry(prompts, Modes(), {kCard, true}).Collect(Eur("5.00"));
    ASSERT_TRUE(payments);
    ExpectPayments(*payments, {{kCard, "1.12"}, {kCard, "3.88"}});
}

} // namespace
} // namespace vesk::test
