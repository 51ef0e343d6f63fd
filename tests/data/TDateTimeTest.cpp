/*
 * Tests TDateTime, which counts days from 30 December 1899 with the time of day as the fraction.
 * It checks decoding into parts, the dd.mm.yyyy text, conversion to and from std::chrono
 * local_seconds, and month arithmetic.
 */
#include "data/TDateTime.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(TDateTimeTest, CountsDaysFromTheEndOf1899) {
    EXPECT_EQ(TDateTime::FromDate(1899, 12, 30).Days(), 0.0);
    // 1 January 1900 is two days after 30 December 1899, and noon adds half a day.
    EXPECT_EQ(TDateTime::FromDate(1900, 1, 1).Days(), 2.0);
    EXPECT_EQ(TDateTime::FromDate(2024, 3, 5).Days(), 45356.0);
    EXPECT_EQ(TDateTime::FromDate(2024, 3, 5, 12).Days(), 45356.5);
}

TEST(TDateTimeTest, DecodesDateAndTime) {
    const TDateTime moment = TDateTime::FromDate(2024, 2, 29, 23, 59, 59);
    EXPECT_EQ(moment.Year(), 2024);
    EXPECT_EQ(moment.Month(), 2);
    EXPECT_EQ(moment.Day(), 29);
    EXPECT_EQ(moment.Hour(), 23);
    EXPECT_EQ(moment.Minute(), 59);
    EXPECT_EQ(moment.Second(), 59);
    EXPECT_EQ(moment.ToDateText(), "29.02.2024");
}

TEST(TDateTimeTest, ConvertsToAndFromTheQueryLayersTimePoints) {
    using namespace std::chrono;
    const local_seconds moment =
        local_days(year(2024) / 3 / 5) + hours(14) + minutes(7) + seconds(9);
    const TDateTime converted = TDateTime::FromLocalSeconds(moment);
    EXPECT_EQ(converted.ToDateText(), "05.03.2024");
    EXPECT_EQ(converted.Second(), 9);
    EXPECT_EQ(converted.ToLocalSeconds(), moment);
    EXPECT_EQ(TDateTime::FromDate(1899, 12, 30).ToLocalSeconds(), local_days(year(1899) / 12 / 30));
}

TEST(TDateTimeTest, MonthArithmeticKeepsTheDayWithinTheMonth) {
    // March 31 minus one month has no day 31, so the day is clamped to 29, the last day of
    // February in the leap year 2024.
    EXPECT_EQ(TDateTime::FromDate(2024, 3, 31).AddMonths(-1).ToDateText(), "29.02.2024");
    EXPECT_EQ(TDateTime::FromDate(2024, 1, 15).AddMonths(-1).ToDateText(), "15.12.2023");
    EXPECT_EQ(TDateTime::FromDate(2023, 12, 15).AddMonths(1).ToDateText(), "15.01.2024");
    EXPECT_EQ(TDateTime::FromDate(2023, 2, 10).EndOfMonthDay().ToDateText(), "28.02.2023");
    // 2100 is divisible by 100 but not by 400, so February has 28 days; 2000 is divisible by 400
    // and has 29.
    EXPECT_EQ(TDateTime::FromDate(2100, 2, 10).EndOfMonthDay().ToDateText(), "28.02.2100");
    EXPECT_EQ(TDateTime::FromDate(2000, 2, 10).EndOfMonthDay().ToDateText(), "29.02.2000");
    EXPECT_EQ(TDateTime::FromDate(2024, 3, 17, 10).StartOfMonth().ToDateText(), "01.03.2024");
}

} // namespace
} // namespace vesk
