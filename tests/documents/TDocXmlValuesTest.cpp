/*
 * Fixes the text forms TDocXmlValues writes into document XML and reads back from it: reals, money
 * amounts and date-times. The writing tests compare exact strings. The reading tests list which
 * spellings parse and which are refused. The last test reads a written date-time and writes it
 * again to the same text.
 */
#include "documents/TDocXmlValues.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace vesk {
namespace {

// One writing case: the label shown on failure, the input, and the expected text.
struct RealCase {
    const char* Name;
    double Value;
    const char* Text;
};

// Written reals: no trailing zeros, "." whatever the locale, exponent only at the extremes.
TEST(TDocXmlValuesTest, RealsAreWrittenShortAndLocaleFree) {
    // A comma locale must not leak into the XML; the C.UTF-8 fallback keeps the test
    // meaningful on machines without Slovenian locales (to_chars ignores both).
    const char* previous = std::setlocale(LC_NUMERIC, "sl_SI.UTF-8");
    // Negative zero must print as "0", one third stops at 15 significant digits, and only the
    // extreme magnitudes use an exponent.
    const RealCase cases[] = {
        {"quantity with a half", 2.5, "2.5"},
        {"whole number", 70, "70"},
        {"small fraction", 0.21, "0.21"},
        {"negative", -12.5, "-12.5"},
        {"zero", 0, "0"},
        {"negative zero", -0.0, "0"},
        {"fifteen significant digits", 1.0 / 3.0, "0.333333333333333"},
        {"very large", 1e20, "1e+20"},
        {"very small", 0.00001, "1e-05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDocXmlValues::Real(c.Value), c.Text) << c.Name;
    // Money's raw unit is a ten-thousandth: 100000 is 10.0000, written "10"; 12345 is 1.2345; -50
    // is -0.005.
    EXPECT_EQ(TDocXmlValues::Amount(Money::FromRaw(100000)), "10") << "10.0000 as an amount";
    EXPECT_EQ(TDocXmlValues::Amount(Money::FromRaw(12345)), "1.2345");
    EXPECT_EQ(TDocXmlValues::Amount(Money::FromRaw(-50)), "-0.005");
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
}

// Both exponent spellings and a leading plus read; anything else is no number.
TEST(TDocXmlValuesTest, RealsAreReadInEveryWrittenForm) {
    // nullopt marks text that must not parse; surrounding spaces are accepted, but a decimal
    // comma, a bare "e", nan and inf are not.
    const struct {
        const char* Text;
        std::optional<double> Value;
    } cases[] = {
        {"12.5", 12.5},         {"70", 70.0},          {" 0.21 ", 0.21},      {"1e+20", 1e20},
        {"1E20", 1e20},         {"2.5E-3", 0.0025},    {"+3", 3.0},           {"-4.75", -4.75},
        {"12,5", std::nullopt}, {"", std::nullopt},    {"abc", std::nullopt}, {"1e", std::nullopt},
        {"nan", std::nullopt},  {"inf", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDocXmlValues::ParseReal(c.Text), c.Value) << '"' << c.Text << '"';
}

// Date-times: written with milliseconds, a value without a date as the time only.
TEST(TDocXmlValuesTest, DateTimesAreWrittenWithMilliseconds) {
    EXPECT_EQ(TDocXmlValues::DateTime(TDateTime::FromDate(2024, 3, 1, 10, 15)),
              "2024-03-01T10:15:00.000");
    // 0.25 / 86400 of a day is a quarter second, so the expected text ends in .250.
    const TDateTime withMillis(TDateTime::FromDate(2024, 12, 31, 23, 59, 59).Days()
                               + 0.25 / 86400.0);
    EXPECT_EQ(TDocXmlValues::DateTime(withMillis), "2024-12-31T23:59:59.250");
    // A value under one day has no date part and is written as the time alone: 0.5 is noon, and 0
    // is midnight.
    EXPECT_EQ(TDocXmlValues::DateTime(TDateTime(0.5)), "T12:00:00.000");
    EXPECT_EQ(TDocXmlValues::DateTime(TDateTime()), "T00:00:00.000");
}

TEST(TDocXmlValuesTest, DateTimesAreReadInTheWrittenForms) {
    // Converts to a day count so that read values compare as doubles.
    const auto at = [](int y, int mo, int d, int h, int mi, int s) {
        return TDateTime::FromDate(y, mo, d, h, mi, s).Days();
    };
    const struct {
        const char* Text;
        std::optional<double> Days;
    } cases[] = {
        {"2024-03-01T10:15:00.000", at(2024, 3, 1, 10, 15, 0)},
        {"2024-03-01T10:15:30", at(2024, 3, 1, 10, 15, 30)},
        {"2024-03-01T10:15", at(2024, 3, 1, 10, 15, 0)},
        {"2024-03-01", at(2024, 3, 1, 0, 0, 0)},
        {"T12:00:00.000", 0.5},
        {"2024-02-30T10:00:00.000", std::nullopt},
        {"2024-03-01 10:15:00", std::nullopt},
        {"01.03.2024", std::nullopt},
        {"2024-03-01T25:00:00.000", std::nullopt},
        {"", std::nullopt},
    };
    // Refused inputs include 30 February, a space instead of T, a dotted date and hour 25; ASSERT
    // stops the loop before a missing value could be dereferenced.
    for (const auto& c : cases) {
        const auto read = TDocXmlValues::ParseDateTime(c.Text);
        ASSERT_EQ(read.has_value(), c.Days.has_value()) << '"' << c.Text << '"';
        if (read) {
            // A tolerance of 1e-9 days is under a tenth of a millisecond.
            EXPECT_NEAR(read->Days(), *c.Days, 1e-9) << '"' << c.Text << '"';
        }
    }
    // Reading and writing again keeps the milliseconds.
    const auto millis = TDocXmlValues::ParseDateTime("2024-12-31T23:59:59.250");
    ASSERT_TRUE(millis);
    EXPECT_EQ(TDocXmlValues::DateTime(*millis), "2024-12-31T23:59:59.250");
}

} // namespace
} // namespace vesk
