/*
 * Tests TMoneyFormatter, which writes Money, a fixed-point amount with four decimals, in three
 * forms: SQL text, operator text with a decimal comma and grouped thousands, or the shortest exact
 * text. It also parses text back exactly, and a rejected input tests false.
 */
#include "data/TMoneyFormatter.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(TMoneyFormatterTest, SqlFormUsesAPointAndRoundsTiesToEven) {
    EXPECT_EQ(TMoneyFormatter::ToSql(Money(1234, 5600)), "1234.56");
    // Two decimals with ties to even: 0.125 becomes 0.12 and 0.135 becomes 0.14.
    EXPECT_EQ(TMoneyFormatter::ToSql(Money(0, 1250)), "0.12");
    EXPECT_EQ(TMoneyFormatter::ToSql(Money(0, 1350)), "0.14");
    EXPECT_EQ(TMoneyFormatter::ToSql(Money(0, -50)), "0.00") << "no negative zero";
    // Money(-5, -1) is -5.0001, which rounds to -5.00 and keeps its sign.
    EXPECT_EQ(TMoneyFormatter::ToSql(Money(-5, -1)), "-5.00");
    EXPECT_EQ(TMoneyFormatter::ToSql(Money(7), 0), "7");
    // Max is 2^63 - 1 ten-thousandths, and Min prints as its negation.
    EXPECT_EQ(TMoneyFormatter::ToSql(Money::Max(), 4), "922337203685477.5807");
    EXPECT_EQ(TMoneyFormatter::ToSql(Money::Min(), 4), "-922337203685477.5807");
}

TEST(TMoneyFormatterTest, OperatorFormUsesDecimalCommaAndGroupsThousands) {
    EXPECT_EQ(TMoneyFormatter::ToOperator(Money(1234, 5600)), "1.234,56");
    EXPECT_EQ(TMoneyFormatter::ToOperator(Money(-1234567, -1000)), "-1.234.567,10");
    EXPECT_EQ(TMoneyFormatter::ToOperator(Money(999)), "999,00");
    EXPECT_EQ(TMoneyFormatter::ToOperator(Money(0, 5), 4), "0,0005");
}

TEST(TMoneyFormatterTest, PlainFormIsShortestExact) {
    EXPECT_EQ(TMoneyFormatter::ToPlain(Money(12, 5000)), "12.5");
    EXPECT_EQ(TMoneyFormatter::ToPlain(Money(100)), "100");
    EXPECT_EQ(TMoneyFormatter::ToPlain(Money::FromRaw(-1)), "-0.0001");
    EXPECT_EQ(TMoneyFormatter::ToPlain(Money()), "0");
}

TEST(TMoneyFormatterTest, ParsesExactlyAndRejectsWhatIsNotAnAmount) {
    EXPECT_EQ(TMoneyFormatter::Parse("1234.5678"), Money(1234, 5678));
    EXPECT_EQ(TMoneyFormatter::Parse(" -0.5 "), Money(0, -5000));
    // A comma works as the decimal separator, but "1.234,5" with a grouping point is rejected.
    EXPECT_EQ(TMoneyFormatter::Parse("1234,56"), Money(1234, 5600));
    EXPECT_EQ(TMoneyFormatter::Parse("+3"), Money(3));
    EXPECT_EQ(TMoneyFormatter::Parse(".5"), Money(0, 5000));
    EXPECT_EQ(TMoneyFormatter::Parse("922337203685477.5807"), Money::Max());
    EXPECT_EQ(TMoneyFormatter::Parse("-922337203685477.5807"), Money::Min());
    // One ten-thousandth beyond Max does not fit and is rejected.
    EXPECT_FALSE(TMoneyFormatter::Parse("922337203685477.5808"));
    EXPECT_FALSE(TMoneyFormatter::Parse("1.23456")) << "a fifth decimal cannot be held";
    EXPECT_FALSE(TMoneyFormatter::Parse("1.234,5"));
    EXPECT_FALSE(TMoneyFormatter::Parse("12a"));
    EXPECT_FALSE(TMoneyFormatter::Parse(""));
    EXPECT_FALSE(TMoneyFormatter::Parse("-"));
    // Parsing the four-decimal SQL form of each amount, the extremes included, gives back the same
    // value.
    for (const Money amount : {Money::Max(), Money::Min(), Money(0, -1), Money(42, 4200)}) {
        EXPECT_EQ(TMoneyFormatter::Parse(TMoneyFormatter::ToSql(amount, 4)), amount);
    }
}

} // namespace
} // namespace vesk
