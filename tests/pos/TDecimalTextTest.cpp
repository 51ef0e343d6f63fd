/*
 * Checks the decimal text helper: typed amounts parse into whole ten-thousandths, such counts
 * format back with rounding, doubles convert, and a leading sign is flipped. Each table row pairs
 * an input with its expected value, and nullopt marks text that must be rejected.
 */
#include "pos/TDecimalText.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Typed entries become exact ten-thousandths; comma and point both separate decimals.
TEST(TDecimalTextTest, ParsesTypedEntries) {
    struct Row {
        const char* Text;
        std::optional<std::int64_t> Value;
    };
    // Rounding to ten-thousandths is half to even. "1,00005" lies exactly between 10000 and 10001
    // and goes to the even 10000, while "1,00015" goes to 10002. A second separator, a stray
    // letter or an inner space rejects the whole text.
    const Row rows[] = {
        {"5,2", 52000},          {"5.2", 52000},       {"-0,25", -2500},
        {"12", 120000},          {",5", 5000},         {"5,", 50000},
        {"+3", 30000},           {"1,23456", 12346},   {"1,00005", 10000},
        {"1,00015", 10002},      {"-1,00015", -10002}, {"0,000049999", 0},
        {"", std::nullopt},      {"-", std::nullopt},  {",", std::nullopt},
        {"1,2,3", std::nullopt}, {"1a", std::nullopt}, {"1 000", std::nullopt},
    };
    // The streamed text names the failing row in the test output.
    for (const auto& row : rows) {
        EXPECT_EQ(TDecimalText::Parse(row.Text), row.Value) << "\"" << row.Text << "\"";
    }
}

// Shown rounded to the asked decimals, halves to even, without trailing zero decimals.
TEST(TDecimalTextTest, FormatsWithoutForcedDecimals) {
    EXPECT_EQ(TDecimalText::Format(52000, 2), "5,2");
    EXPECT_EQ(TDecimalText::Format(50000, 2), "5");
    EXPECT_EQ(TDecimalText::Format(12345, 2), "1,23");
    // 12350 is 1,235, a half. The kept 3 is odd, so it rounds up to 1,24, while 12250 keeps its
    // even 2.
    EXPECT_EQ(TDecimalText::Format(12350, 2), "1,24");
    EXPECT_EQ(TDecimalText::Format(12250, 2), "1,22");
    EXPECT_EQ(TDecimalText::Format(-12350, 2), "-1,24");
    // -0,4 rounds to zero and is shown without a minus sign.
    EXPECT_EQ(TDecimalText::Format(-4000, 0), "0");
    EXPECT_EQ(TDecimalText::Format(-6000, 0), "-1");
    EXPECT_EQ(TDecimalText::Format(0, 3), "0");
    // INT64_MIN has no positive int64 counterpart, so its digits must come out without negating
    // the value.
    EXPECT_EQ(TDecimalText::Format(INT64_MIN, 4), "-922337203685477,5808");
}

TEST(TDecimalTextTest, ConvertsDoublesAndSigns) {
    EXPECT_EQ(TDecimalText::FromDouble(5.2), 52000);
    EXPECT_EQ(TDecimalText::FromDouble(1.23456), 12346);
    EXPECT_EQ(TDecimalText::FromDouble(-2.5), -25000);
    EXPECT_EQ(TDecimalText::Negate("5,2"), "-5,2");
    EXPECT_EQ(TDecimalText::Negate("-5,2"), "5,2");
    EXPECT_EQ(TDecimalText::Negate(""), "");
}

} // namespace
} // namespace vesk
