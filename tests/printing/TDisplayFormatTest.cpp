/*
 * Table-driven test of TDisplayFormat::Format, where each case's Name becomes the test name. The
 * expected strings pin down the rules: comma decimals and dot grouping, $ printed as €, ties
 * rounded to even, no sign on a negative that rounds to zero, and positive;negative;zero mask
 * sections. Text that parses as a number is formatted, other text passes through, and an empty
 * mask falls back to a date, date-time or two-decimal form.
 */
#include "printing/TDisplayFormat.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

struct TFormatCase {
    const char* Name;
    TFieldValue Value;
    const char* Mask;
    const char* Expected;
};

class TDisplayFormatTest : public testing::TestWithParam<TFormatCase> {};

TEST_P(TDisplayFormatTest, Formats) {
    EXPECT_EQ(TDisplayFormat::Format(GetParam().Value, GetParam().Mask), GetParam().Expected);
}

// Money is held in ten-thousandths: 12250 is 1,225, which rounds to 1,22, and 12350 is 1,235,
// which rounds to 1,24, each to the even digit. 12345678900 is 1.234.567,89.
Money Raw(std::int64_t tenThousandths) {
    return Money::FromRaw(tenThousandths);
}

// Shared by the date cases. "mm" right after "hh" reads as minutes, so it gives 09:05, and "nn" is
// minutes too.
const TDateTime kMoment = TDateTime::FromDate(2024, 3, 7, 9, 5, 3);

INSTANTIATE_TEST_SUITE_P(
    Cases, TDisplayFormatTest,
    testing::Values(
        TFormatCase{"Grouping", Raw(12345678900), "#,0.00", "1.234.567,89"},
        TFormatCase{"SmallAmountKeepsItsZero", Raw(4500), "#,0.00", "0,45"},
        TFormatCase{"TieToEvenDown", Raw(12250), "0.00", "1,22"},
        TFormatCase{"TieToEvenUp", Raw(12350), "0.00", "1,24"},
        TFormatCase{"NegativeWithoutSection", Raw(-12345), "#,0.00", "-1,23"},
        TFormatCase{"NegativeRoundingToZeroHasNoSign", Raw(-40), "0.00", "0,00"},
        TFormatCase{"CurrencyInFront", Raw(68000), "$#,0.00;-$#,0.00", "€6,80"},
        TFormatCase{"CurrencyNegativeSection", Raw(-68000), "$#,0.00;-$#,0.00", "-€6,80"},
        TFormatCase{"CurrencyBehind", Raw(68000), "#,0.00$;-#,0.00$", "6,80€"},
        TFormatCase{"ZeroSection", Raw(0), "#,0.00;-#,0.00;\"brez\"", "brez"},
        TFormatCase{"OptionalDecimals", 2.5, "0.###", "2,5"},
        TFormatCase{"OptionalDecimalsWhole", 2.0, "0.###", "2"},
        TFormatCase{"IntegerWithGrouping", std::int64_t{1234567}, "#,0", "1.234.567"},
        TFormatCase{"LiteralSuffix", 9.5, "0.0 %", "9,5 %"},
        TFormatCase{"NumberInText", "12.5", "0.00", "12,50"},
        TFormatCase{"TextThatIsNoNumber", "abc", "0.00", "abc"},
        TFormatCase{"Date", kMoment, "dd.mm.yyyy", "07.03.2024"},
        TFormatCase{"ShortDate", kMoment, "d.m.yy", "7.3.24"},
        TFormatCase{"MinutesAfterHours", kMoment, "dd.mm.yyyy hh:mm", "07.03.2024 09:05"},
        TFormatCase{"TimeWithN", kMoment, "hh:nn:ss", "09:05:03"},
        TFormatCase{"NoMaskAmount", Raw(68000), "", "6,80"},
        TFormatCase{"NoMaskDateOnly", TDateTime::FromDate(2024, 3, 7), "", "07.03.2024"},
        TFormatCase{"NoMaskDateTime", kMoment, "", "07.03.2024 09:05:03"},
        TFormatCase{"Null", TFieldValue(), "#,0.00", ""}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace vesk
