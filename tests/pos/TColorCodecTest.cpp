/*
 * Checks the colour codec both ways. A parameterised table tries text forms that must read, or
 * must fail, and a name generator labels each case. Separate tests pin the written form, the order
 * of the red, green and blue bytes, and that every written value reads back unchanged.
 */
#include "pos/TColorCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

struct TColorTextCase {
    const char* Name;
    std::string Text;
    // std::nullopt means the text must be rejected.
    std::optional<TColor> Value;
};

class TColorCodecReading : public ::testing::TestWithParam<TColorTextCase> {};

// Reading accepts the standard names, "$" hex and decimals, and nothing else.
TEST_P(TColorCodecReading, ReadsText) {
    const auto& row = GetParam();
    EXPECT_EQ(TColorCodec::FromText(row.Text), row.Value) << "text: \"" << row.Text << "\"";
}

// Each case's Name becomes its test name, so names must be unique and contain only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TColorCodecReading,
    ::testing::Values(
        TColorTextCase{"Black", "clBlack", 0x000000},
        TColorTextCase{"Maroon", "clMaroon", 0x000080},
        TColorTextCase{"Green", "clGreen", 0x008000}, TColorTextCase{"Olive", "clOlive", 0x008080},
        TColorTextCase{"Navy", "clNavy", 0x800000}, TColorTextCase{"Purple", "clPurple", 0x800080},
        TColorTextCase{"Teal", "clTeal", 0x808000}, TColorTextCase{"Gray", "clGray", 0x808080},
        TColorTextCase{"Silver", "clSilver", 0xC0C0C0}, TColorTextCase{"Red", "clRed", 0x0000FF},
        TColorTextCase{"Lime", "clLime", 0x00FF00}, TColorTextCase{"Yellow", "clYellow", 0x00FFFF},
        TColorTextCase{"Blue", "clBlue", 0xFF0000},
        TColorTextCase{"Fuchsia", "clFuchsia", 0xFF00FF},
        TColorTextCase{"Aqua", "clAqua", 0xFFFF00}, TColorTextCase{"White", "clWhite", 0xFFFFFF},
        TColorTextCase{"MoneyGreen", "clMoneyGreen", 0xC0DCC0},
        TColorTextCase{"SkyBlue", "clSkyBlue", 0xF0CAA6},
        TColorTextCase{"Cream", "clCream", 0xF0FBFF},
        TColorTextCase{"MedGray", "clMedGray", 0xA4A0A0},
        TColorTextCase{"NameInOtherCase", "CLYELLOW", 0x00FFFF},
        TColorTextCase{"HexBlueGreenRed", "$006F4A00", 0x006F4A00},
        TColorTextCase{"HexLowerCase", "$00ff8080", 0x00FF8080},
        TColorTextCase{"HexShort", "$FF", 0x0000FF},
        TColorTextCase{"HexWithBlanks", "  $00454545 ", 0x00454545},
        TColorTextCase{"Decimal", "8421504", 0x808080},
        TColorTextCase{"NegativeDecimalWraps", "-16777201", 0xFF00000F},
        TColorTextCase{"Empty", "", std::nullopt}, TColorTextCase{"LoneDollar", "$", std::nullopt},
        TColorTextCase{"HexTooLong", "$0012345678", std::nullopt},
        TColorTextCase{"HexBadDigit", "$00GG0000", std::nullopt},
        TColorTextCase{"UnknownName", "clPink", std::nullopt},
        TColorTextCase{"DecimalTooLarge", "4294967296", std::nullopt},
        TColorTextCase{"Trailing", "123abc", std::nullopt}),
    [](const auto& row) { return std::string(row.param.Name); });

// Values with a standard name are written by name, others as eight upper-case hex digits in
// the 0x00BBGGRR order the files use.
TEST(TColorCodecTest, WritesNamesOrDollarHex) {
    // Named values come out by name even when the same number could be written as hex.
    EXPECT_EQ(TColorCodec::ToText(0xC0C0C0), "clSilver");
    EXPECT_EQ(TColorCodec::ToText(0x0000FF), "clRed");
    EXPECT_EQ(TColorCodec::ToText(0xA4A0A0), "clMedGray");
    // A value with no name gets "$" and eight digits, with leading zeros kept.
    EXPECT_EQ(TColorCodec::ToText(0x006F4A00), "$006F4A00");
    EXPECT_EQ(TColorCodec::ToText(0x00004F00), "$00004F00");
    EXPECT_EQ(TColorCodec::ToText(0xFF00000F), "$FF00000F");
}

// Red is the lowest byte: "$004080FF" is an orange (red 255, green 128, blue 64).
TEST(TColorCodecTest, ChannelsFollowTheBlueGreenRedOrder) {
    const TColor orange = *TColorCodec::FromText("$004080FF");
    EXPECT_EQ(TColorCodec::Red(orange), 0xFF);
    EXPECT_EQ(TColorCodec::Green(orange), 0x80);
    EXPECT_EQ(TColorCodec::Blue(orange), 0x40);
    // FromRgb takes red first but packs it into the lowest byte, so it matches the text read
    // above.
    EXPECT_EQ(TColorCodec::FromRgb(0xFF, 0x80, 0x40), orange);
}

// Whatever is written reads back to the same value.
TEST(TColorCodecTest, RoundTripsEveryKindOfValue) {
    // The list mixes named values, unnamed ones and values with a non-zero top byte, so both
    // written forms are read back.
    for (TColor color : {0x000000u, 0xFFFFFFu, 0x006F4A00u, 0x00353535u, 0xC0DCC0u, 0x12345678u,
                         0xFFFFFFFFu, 0x00000001u}) {
        const std::string text = TColorCodec::ToText(color);
        EXPECT_EQ(TColorCodec::FromText(text), color) << text;
    }
}

} // namespace
} // namespace vesk
