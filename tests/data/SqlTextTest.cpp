/*
 * Tests the helpers that turn dates, times, numbers, flags, conditions and paging into SQL text,
 * and that read such text back. Most tests call the functions directly with no setup. The locale
 * test and the paging test change process-wide state (the C locale and the global limit clause)
 * and put it back, so later tests see the defaults. The last test puts escaped texts inside real
 * literals on a live database and checks that the server returns each text unchanged.
 */
#include "data/SqlText.h"

#include "data/DbTestHelpers.h"
#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <clocale>

namespace vesk {
namespace {

using namespace std::chrono;

// Builds a local date-time from calendar parts; the time parts default to zero, so At(2024, 3, 1)
// is midnight, which SqlDateTime prints as a date only.
TSqlDateTime At(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    return local_days{year{y} / m / d} + hours{hh} + minutes{mm} + seconds{ss};
}

// SqlDateTime has three output shapes: midnight gives only the date, kZeroDay plus a time gives
// only the time, and both parts give date and time; kZeroDay alone gives empty text. Years below
// 1000 are zero padded to four digits.
TEST(SqlTextTest, DateAndTimeTexts) {
    EXPECT_EQ(SqlDate(year{987} / 3 / 5), "0987-03-05");
    EXPECT_EQ(SqlTime(seconds{3 * 3600 + 4 * 60 + 5}), "03:04:05");
    EXPECT_EQ(SqlDateTime(At(2024, 3, 1)), "2024-03-01");
    EXPECT_EQ(SqlDateTime(kZeroDay + hours{12}), "12:00:00");
    EXPECT_EQ(SqlDateTime(At(2024, 3, 5, 14, 7, 9)), "2024-03-05 14:07:09");
    EXPECT_EQ(SqlDateTime(kZeroDay), "");
}

// The tolerant reader: bad parts default, parts are clamped, a short text is a time only.
TEST(SqlTextTest, ParseSqlDateTimeIsTolerant) {
    struct Case {
        const char* Text;
        TSqlDateTime Expected;
    };
    // Worked cases: "2024-13-00 25:61:99" clamps the month to 12, raises day 0 to 1, and caps the
    // time at 23:59:59. Day 30 of February drops to the month's last day, so 2024 and 2000 give
    // 29, while 2023 and 1900 give 28. A bare "14:07:09" lands on kZeroDay, and a cut-off time as
    // in "2024-03-05 14:07" keeps only the date.
    const std::vector<Case> cases = {
        {"2024-03-05 14:07:09", At(2024, 3, 5, 14, 7, 9)},
        {"2024-02-30", At(2024, 2, 29)},
        {"2023-02-30", At(2023, 2, 28)},
        {"1900-02-29", At(1900, 2, 28)},
        {"2000-02-31", At(2000, 2, 29)},
        {"2024-13-00 25:61:99", At(2024, 12, 1, 23, 59, 59)},
        {"abcd-xx-yy 1x:07:09", At(1, 1, 1, 0, 7, 9)},
        {"0000-05-05", At(1, 5, 5)},
        {"14:07:09", kZeroDay + hours{14} + minutes{7} + seconds{9}},
        {"2024-03-05 14:07", At(2024, 3, 5)},
        {"", kZeroDay},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSqlDateTime(c.Text), c.Expected) << c.Text;
    // Round trip: a full date-time read and printed again gives the same text.
    EXPECT_EQ(SqlDateTime(ParseSqlDateTime("2024-03-05 14:07:09")), "2024-03-05 14:07:09");
}

TEST(SqlTextTest, NumbersAndFlags) {
    // SqlFloat drops a trailing ".0", and 0.1 + 0.2 must print as "0.3".
    EXPECT_EQ(SqlFloat(1234.5), "1234.5");
    EXPECT_EQ(SqlFloat(0.1 + 0.2), "0.3");
    EXPECT_EQ(SqlFloat(-2.0), "-2");
    EXPECT_EQ(SqlBool(true), "1");
    EXPECT_EQ(SqlBool(false), "0");
    // IsOne accepts only the exact text "1", with no spaces or words.
    EXPECT_TRUE(IsOne("1"));
    EXPECT_FALSE(IsOne("1 "));
    EXPECT_FALSE(IsOne("true"));
    // PadNumber counts the minus sign in the width ("-07" is three characters) and never cuts a
    // number that is already wider.
    EXPECT_EQ(PadNumber(7, 5), "00007");
    EXPECT_EQ(PadNumber(123456, 2), "123456");
    EXPECT_EQ(PadNumber(-7, 3), "-07");
    EXPECT_EQ(TextToFloatDef("12.5", -1), 12.5);
    // Surrounding spaces and exponents are accepted; empty text, trailing junk, hex, inf, nan and
    // a comma under the C locale all give the default.
    EXPECT_EQ(TextToFloatDef(" -3e2 ", -1), -300);
    for (const char* bad : {"", "abc", "1.2.3x", "0x10", "inf", "nan", "1,5"})
        EXPECT_EQ(TextToFloatDef(bad, -1), -1) << bad;
}

// Under a locale with a decimal comma the SQL text keeps its point and the reader follows
// the locale.
TEST(SqlTextTest, LocaleWithDecimalComma) {
    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    for (const char* name : {"sl_SI.UTF-8", "sl_SI.utf8", "de_DE.UTF-8", "de_DE.utf8"}) {
        if (std::setlocale(LC_ALL, name)) {
            found = name;
            break;
        }
    }
    // A failed setlocale leaves the locale unchanged, so skipping here needs no restore.
    if (!found)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Writing stays with a point regardless of locale, while TextToFloatDef reads the locale's
    // comma.
    EXPECT_EQ(SqlFloat(1234.5), "1234.5");
    EXPECT_EQ(TextToFloatDef("1234,5", -1), 1234.5);
    EXPECT_EQ(SqlValueText(TSqlFieldType::Float, 0.25), "0.25");
    // EXPECT failures are not fatal, so this restore runs even when a check above fails.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(SqlTextTest, ValueTextByFieldType) {
    EXPECT_EQ(SqlValueText(TSqlFieldType::Integer, std::int64_t{42}), "42");
    EXPECT_EQ(SqlValueText(TSqlFieldType::SmallInt, std::int64_t{-3}), "-3");
    EXPECT_EQ(SqlValueText(TSqlFieldType::Float, 1234.5), "1234.5");
    EXPECT_EQ(SqlValueText(TSqlFieldType::DateTime, At(2024, 3, 1)), "2024-03-01");
    EXPECT_EQ(SqlValueText(TSqlFieldType::Time, kZeroDay + hours{1}), "01:00:00");
    EXPECT_EQ(SqlValueText(TSqlFieldType::String, std::string("abc")), "abc");
    // A String field also accepts an integer value and prints it; an empty value, or the Unknown
    // type, gives empty text.
    EXPECT_EQ(SqlValueText(TSqlFieldType::String, std::int64_t{5}), "5");
    EXPECT_EQ(SqlValueText(TSqlFieldType::Integer, TSqlValue{}), "");
    EXPECT_EQ(SqlValueText(TSqlFieldType::Unknown, std::string("abc")), "");
}

TEST(SqlTextTest, ConditionsAndPaging) {
    // With the first argument true, " Where " is prefixed, but only when the list is not empty;
    // the separator gets a space on each side.
    EXPECT_EQ(JoinConditions(true, {}, "And"), "");
    EXPECT_EQ(JoinConditions(true, {"A = 1"}, "And"), " Where A = 1");
    EXPECT_EQ(JoinConditions(false, {"A = 1", "B = 2", "C = 3"}, "Or"), "A = 1 Or B = 2 Or C = 3");

    // The limit clause is global, so it is saved here and restored at the end.
    const auto saved = SqlLimitClause();
    SetSqlLimitClause(" Limit 500");
    // Page 3 of 500 rows starts at offset (3 - 1) * 500 = 1000 and page 1 at 0; page 0 or below
    // returns the clause unchanged.
    EXPECT_EQ(LimitClause(3), " Limit 1000, 500");
    EXPECT_EQ(LimitClause(1), " Limit 0, 500");
    EXPECT_EQ(LimitClause(0), " Limit 500");
    SetSqlLimitClause(" ");
    EXPECT_EQ(LimitClause(-1), " ");
    SetSqlLimitClause(saved);
}

TEST(SqlTextTest, EscapeTexts) {
    // Backslash escaping covers both quote kinds and the backslash itself.
    EXPECT_EQ(SqlEscape("O'Brien"), "O\\'Brien");
    EXPECT_EQ(SqlEscape("say \"hi\""), "say \\\"hi\\\"");
    EXPECT_EQ(SqlEscape("C:\\temp\\"), "C:\\\\temp\\\\");
    EXPECT_EQ(DoubleQuoteToBacktick("\"NAME\""), "`NAME`");
}

class SqlEscapeDatabaseTest : public test::DatabaseTest {};

// Escaped texts put into a real literal come back unchanged, a trailing backslash included
// (left alone it would escape the closing quote and let the rest of the text become SQL).
TEST_F(SqlEscapeDatabaseTest, EscapedTextStaysInsideItsLiteral) {
    TDbConnection connection(Database().Params());
    ASSERT_TRUE(connection.Connect());
    TQuery query(&connection);
    // The texts include a trailing backslash, quotes, an injection-shaped string and non-ASCII
    // letters, and each one is tried inside both kinds of quote.
    for (const std::string text :
         {"ends in a backslash\\", "O'Brien", "\"quoted\"", "\\\" or 1=1 -- ", "a\\'b", "čšž\\"}) {
        for (const char quote : {'"', '\''}) {
            const std::string sql =
                std::string("Select ") + quote + SqlEscape(text) + quote + " AS V, 1 AS W";
            ASSERT_TRUE(ExecQuery(&query, sql)) << sql << ": " << query.LastError();
            EXPECT_EQ(query.AsText("V"), text) << sql;
            EXPECT_EQ(query.AsInt64("W"), 1) << sql;
        }
    }
}

} // namespace
} // namespace vesk
