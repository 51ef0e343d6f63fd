/*
 * Tests the locale text conversions: decimal comma, dot as the thousands separator, day.month.year
 * dates and hour:minute:second times. FormatNumber is checked for rounding, grouping and sign.
 * FloatToText and ParseNumber are checked separately and then as a round trip, because settings
 * are stored as this text and must load back to the same value. The parsers return std::nullopt on
 * any text they do not fully accept.
 */
#include "config/TLocaleFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vesk {
namespace {

using namespace std::chrono;
using TRounding = TLocaleFormat::TRounding;

// One row of the FormatNumber table: the value, the number of decimals, the rounding mode and the
// grouping flag, with the exact text expected.
struct TFormatCase {
    const char* Name;
    double Value;
    int Decimals;
    TRounding Rounding;
    bool Thousands;
    const char* Expected;
};

// Rounding happens on the value as typed (15 significant digits), not on its binary
// neighbour: 2.675 is a tie although the double is a hair below it.
TEST(TLocaleFormatTest, FormatNumberRoundsGroupsAndSigns) {
    // Ties show the mode. HalfEven turns 0.125 into 0,12 and 0.135 into 0,14, while
    // HalfAwayFromZero turns 0.125 into 0,13 and -2.5 into -3. A result that rounds to zero drops
    // the minus sign, and a carry can add both a digit and a group, as 9999.995 becomes 10.000,00.
    const TFormatCase cases[] = {
        {"plain", 1234.5, 2, TRounding::HalfEven, false, "1234,50"},
        {"thousands", 1234567.891, 2, TRounding::HalfEven, true, "1.234.567,89"},
        {"three digits get no separator", 999.999, 2, TRounding::HalfEven, true, "1.000,00"},
        {"negative with thousands", -1234.5, 2, TRounding::HalfEven, true, "-1.234,50"},
        {"tie to even down", 0.125, 2, TRounding::HalfEven, false, "0,12"},
        {"tie to even up", 0.135, 2, TRounding::HalfEven, false, "0,14"},
        {"tie away from zero", 0.125, 2, TRounding::HalfAwayFromZero, false, "0,13"},
        {"typed tie on a binary value", 2.675, 2, TRounding::HalfEven, false, "2,68"},
        {"typed tie away", 1.005, 2, TRounding::HalfAwayFromZero, false, "1,01"},
        {"negative tie away", -2.5, 0, TRounding::HalfAwayFromZero, false, "-3"},
        {"negative tie even", -2.5, 0, TRounding::HalfEven, false, "-2"},
        {"above the tie", 0.1251, 2, TRounding::HalfEven, false, "0,13"},
        {"negative rounding to zero has no sign", -0.004, 2, TRounding::HalfEven, false, "0,00"},
        {"negative zero", -0.0, 1, TRounding::HalfEven, false, "0,0"},
        {"carry into a new digit", 9999.995, 2, TRounding::HalfAwayFromZero, true, "10.000,00"},
        {"no decimals", 1234567.0, 0, TRounding::HalfEven, true, "1.234.567"},
        {"tiny value", 1e-20, 2, TRounding::HalfEven, false, "0,00"},
        {"large value", 12345678901234.0, 2, TRounding::HalfEven, true, "12.345.678.901.234,00"},
        {"small tie below one digit", 0.5, 0, TRounding::HalfEven, false, "0"},
        {"half rounds up away", 0.5, 0, TRounding::HalfAwayFromZero, false, "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLocaleFormat::FormatNumber(c.Value, c.Decimals, c.Rounding, c.Thousands),
                  c.Expected)
            << c.Name;
}

TEST(TLocaleFormatTest, FloatToTextIsShortestWithDecimalComma) {
    // FloatToText writes the shortest text without grouping. Whole values lose their decimals, and
    // very large or very small values use an E exponent.
    EXPECT_EQ(TLocaleFormat::FloatToText(22.0), "22");
    EXPECT_EQ(TLocaleFormat::FloatToText(9.5), "9,5");
    EXPECT_EQ(TLocaleFormat::FloatToText(-1234.25), "-1234,25");
    EXPECT_EQ(TLocaleFormat::FloatToText(0.001), "0,001");
    EXPECT_EQ(TLocaleFormat::FloatToText(0.0), "0");
    EXPECT_EQ(TLocaleFormat::FloatToText(1e20), "1E20");
    EXPECT_EQ(TLocaleFormat::FloatToText(1.5e-7), "1,5E-7");
    // A 32-bit rate is written as typed, not as the digits of its widened value.
    EXPECT_EQ(TLocaleFormat::FloatToText(22.1f), "22,1");
    EXPECT_EQ(TLocaleFormat::FloatToText(9.5f), "9,5");
}

TEST(TLocaleFormatTest, ParseNumberAcceptsOnlyTheOperatorsFormat) {
    struct TCase {
        const char* Text;
        bool Thousands;
        std::optional<double> Expected;
    };
    // ParseNumber trims surrounding spaces and accepts a sign, a bare leading or trailing comma
    // and an exponent. A dot is refused unless thousands is on. Even then it must separate a
    // leading group of one to three digits from groups of exactly three, so 1.23, 1234.567 and
    // .123 all fail.
    const TCase cases[] = {
        {"22", false, 22},
        {"9,5", false, 9.5},
        {" -1234,25 ", false, -1234.25},
        {"+3", false, 3},
        {",5", false, 0.5},
        {"5,", false, 5},
        {"1,5E3", false, 1500},
        {"1E-2", false, 0.01},
        {"9.5", false, std::nullopt},
        {"1.234,5", false, std::nullopt},
        {"1.234,5", true, 1234.5},
        {"-1.234.567", true, -1234567},
        {"1.23", true, std::nullopt},
        {"1234.567", true, std::nullopt},
        {".123", true, std::nullopt},
        {"", false, std::nullopt},
        {"-", false, std::nullopt},
        {",", false, std::nullopt},
        {"abc", false, std::nullopt},
        {"12abc", false, std::nullopt},
        {"1E", false, std::nullopt},
        {"1,2,3", false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLocaleFormat::ParseNumber(c.Text, c.Thousands), c.Expected)
            << '"' << c.Text << "\" thousands=" << c.Thousands;
}

TEST(TLocaleFormatTest, NumbersRoundTripThroughText) {
    // Doubles must come back unchanged through FloatToText and then ParseNumber, from a tiny
    // exponent to a large negative one.
    for (const double value : {0.1, -7.25, 22.0, 9.5, 123456.789, 1e-9, -3.3e18})
        EXPECT_EQ(TLocaleFormat::ParseNumber(TLocaleFormat::FloatToText(value)), value) << value;
    // The parsed double is narrowed back to float before comparing, because the text holds the
    // float's own digits, such as 22,1, not those of the widened double.
    for (const float value : {0.1f, 22.1f, 9.5f, -0.3f})
        EXPECT_EQ(
            static_cast<float>(*TLocaleFormat::ParseNumber(TLocaleFormat::FloatToText(value))),
            value)
            << value;
}

TEST(TLocaleFormatTest, DatesAndTimes) {
    // Dates are written with a two-digit day and month. They are read with or without leading
    // zeros and with spaces after the dots, and a leap day passes only in a leap year.
    EXPECT_EQ(TLocaleFormat::FormatDate(2026y / 3 / 5), "05.03.2026");
    EXPECT_EQ(TLocaleFormat::ParseDate("05.03.2026"), year_month_day(2026y / 3 / 5));
    EXPECT_EQ(TLocaleFormat::ParseDate("5.3.2026"), year_month_day(2026y / 3 / 5));
    EXPECT_EQ(TLocaleFormat::ParseDate("14. 12. 2026"), year_month_day(2026y / 12 / 14));
    EXPECT_EQ(TLocaleFormat::ParseDate("29.02.2024"), year_month_day(2024y / 2 / 29));
    // Impossible days or months, ISO order, two-digit years, letters and trailing text are all
    // refused.
    for (const char* wrong : {"29.02.2026", "32.01.2026", "01.13.2026", "2026-03-05", "5.3.26", "",
                              "a.b.cccc", "1.1.2026x"})
        EXPECT_EQ(TLocaleFormat::ParseDate(wrong), std::nullopt) << wrong;

    EXPECT_EQ(TLocaleFormat::FormatTime(hours(14)), "14:00:00");
    // The hour has no leading zero, and 25 hours wraps to 1:00:00.
    EXPECT_EQ(TLocaleFormat::FormatTime(hours(9) + minutes(5) + seconds(7)), "9:05:07");
    EXPECT_EQ(TLocaleFormat::FormatTime(hours(25)), "1:00:00");
    EXPECT_EQ(TLocaleFormat::ParseTime("14:00"), hours(14));
    EXPECT_EQ(TLocaleFormat::ParseTime("9:05:07"), hours(9) + minutes(5) + seconds(7));
    EXPECT_EQ(TLocaleFormat::ParseTime(" 23:59:59 "), hours(23) + minutes(59) + seconds(59));
    // Parsing requires an hour below 24 and two-digit minutes and seconds within range. The
    // seconds part may be left out.
    for (const char* wrong : {"24:00", "12:60", "12:5", "12", "12:00:61", "ab:cd", ""})
        EXPECT_EQ(TLocaleFormat::ParseTime(wrong), std::nullopt) << wrong;

    const auto moment = local_days(2026y / 12 / 14) + hours(8) + minutes(3) + seconds(9);
    // A date-time joins the two forms with one space. Parsing takes a date alone as midnight and
    // refuses the whole text if the time part is invalid.
    EXPECT_EQ(TLocaleFormat::FormatDateTime(moment), "14.12.2026 8:03:09");
    EXPECT_EQ(TLocaleFormat::ParseDateTime("14.12.2026 8:03:09"), moment);
    EXPECT_EQ(TLocaleFormat::ParseDateTime("14.12.2026"), local_days(2026y / 12 / 14));
    EXPECT_EQ(TLocaleFormat::ParseDateTime("14.12.2026 25:00"), std::nullopt);
}

} // namespace
} // namespace vesk
