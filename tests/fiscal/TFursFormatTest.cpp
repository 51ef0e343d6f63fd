/*
 * Tests the fixed-point helpers of TFursFormat, whose amounts are ten-thousandths (125000 is
 * 12.5). They cover rounding to cents with ties to even, text in general and two-decimal form,
 * parsing of amounts and dates, and dropping a tax number's country prefix.
 */
#include "fiscal/TFursFormat.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// 1250 is 0.125, a tie, so it goes to 0.12 because 2 is even; 1350 goes up to 0.14, and 1251,
// above the tie, goes up. Negative ties mirror the positive ones.
TEST(TFursFormatTest, RoundsToCentsWithTiesToEven) {
    struct TCase {
        TFursAmount In, Out;
    };
    const TCase cases[] = {
        {1250, 1200},   {1350, 1400},   {1251, 1300},     {1249, 1200},     {-1250, -1200},
        {-1350, -1400}, {-1251, -1300}, {100050, 100000}, {100150, 100200}, {0, 0},
        {49, 0},        {-49, 0},       {50, 0},          {150, 200},       {-50, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFursFormat::RoundTo2(c.In), c.Out) << c.In;
}

TEST(TFursFormatTest, WritesAmountsInGeneralForm) {
    EXPECT_EQ(TFursFormat::Amount(125000), "12.5");
    EXPECT_EQ(TFursFormat::Amount(33400), "3.34");
    EXPECT_EQ(TFursFormat::Amount(220000), "22");
    EXPECT_EQ(TFursFormat::Amount(-8700), "-0.87");
    EXPECT_EQ(TFursFormat::Amount(1), "0.0001");
    EXPECT_EQ(TFursFormat::Amount(0), "0");
    // The most negative value is still written exactly, with all four decimals.
    EXPECT_EQ(TFursFormat::Amount(INT64_MIN), "-922337203685477.5808");
    EXPECT_EQ(TFursFormat::AmountTwoDecimals(304100), "30.41");
    EXPECT_EQ(TFursFormat::AmountTwoDecimals(-100000), "-10.00");
    EXPECT_EQ(TFursFormat::AmountTwoDecimals(125000), "12.50");
    // -0.005 ties to even 0 and is written without a minus sign.
    EXPECT_EQ(TFursFormat::AmountTwoDecimals(-50), "0.00");
}

TEST(TFursFormatTest, ReadsAmountsAndDates) {
    EXPECT_EQ(TFursFormat::ParseAmount("30.41"), 304100);
    EXPECT_EQ(TFursFormat::ParseAmount("-10"), -100000);
    EXPECT_EQ(TFursFormat::ParseAmount("0.0001"), 1);
    // Rejected: empty, sign alone, trailing point, comma, more than four decimals, letters,
    // exponent and a leading space.
    for (const char* bad : {"", "-", "1.", "1,5", "1.23456", "abc", "1e3", " 1"})
        EXPECT_FALSE(TFursFormat::ParseAmount(bad)) << bad;

    const auto full = TFursFormat::ParseDateTime("2015-08-15T10:13:32.007");
    ASSERT_TRUE(full);
    EXPECT_EQ(*full, (TFursDateTime{2015, 8, 15, 10, 13, 32, 7}));
    EXPECT_EQ(TFursFormat::DateTime(*full), "2015-08-15T10:13:32.007");
    EXPECT_EQ(TFursFormat::Date(*full), "2015-08-15");
    // A bare date parses with the time fields left at their defaults.
    EXPECT_EQ(TFursFormat::ParseDateTime("2015-08-15"), (TFursDateTime{2015, 8, 15}));
    for (const char* bad : {"2015-8-15", "2015-08-15 10:13:32", "2015-08-15T10:13", "x"})
        EXPECT_FALSE(TFursFormat::ParseDateTime(bad)) << bad;
}

TEST(TFursFormatTest, DropsTheCountryPrefixOfTaxNumbers) {
    EXPECT_EQ(TFursFormat::TaxNumberWithoutPrefix("SI12345678"), "12345678");
    EXPECT_EQ(TFursFormat::TaxNumberWithoutPrefix("12345678"), "12345678");
    // A ten-character value loses its first two characters even when the second is a digit.
    EXPECT_EQ(TFursFormat::TaxNumberWithoutPrefix("S112345678"), "12345678");
    EXPECT_EQ(TFursFormat::TaxNumberWithoutPrefix(""), "");
}

} // namespace
} // namespace vesk
