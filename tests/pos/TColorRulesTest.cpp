#include "pos/TColorRules.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;

// Text is black on light tiles and white on dark ones; the limit is a luma of 128.
TEST(TColorRulesTest, TextColourFollowsBrightness) {
    struct Row {
        TColor Tile;
        TColor Text;
    };
    const Row rows[] = {
        {0x006F4A00, kWhite}, // the default ordinary tile
        {0x0000FFFF, kBlack}, // clYellow
        {0x000000FF, kWhite}, // clRed: luma 82
        {0x00FFFFFF, kBlack}, {0x00000000, kWhite}, {0x00808080, kWhite}, // clGray: luma 126
        {0x00C0C0C0, kBlack},                                             // clSilver: luma 181
        {0x00353535, kWhite},                                             // the default edit colour
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TColorRules::TextColorFor(row.Tile), row.Text)
            << std::hex << "tile 0x" << row.Tile << " luma " << std::dec
            << TColorRules::Luma(row.Tile);
    }
    EXPECT_EQ(TColorRules::TextColorFor(std::nullopt), kWhite);
}

// The luma limit itself: 128 is light, 127 is dark.
TEST(TColorRulesTest, LumaLimitIsInclusive) {
    // Grey g has luma 0.859 g + 16: g = 130 gives 127.67 (128), g = 129 gives 126.8 (127).
    EXPECT_EQ(TColorRules::Luma(0x828282), 128);
    EXPECT_EQ(TColorRules::TextColorFor(0x828282), kBlack);
    EXPECT_EQ(TColorRules::Luma(0x818181), 127);
    EXPECT_EQ(TColorRules::TextColorFor(0x818181), kWhite);
}

// Hover and pressed shades scale each channel and round.
TEST(TColorRulesTest, DarkerScalesEachChannel) {
    EXPECT_EQ(TColorRules::Darker(0xFFFFFF, 20), 0xCCCCCCu);
    EXPECT_EQ(TColorRules::Darker(0xFFFFFF, 60), 0x666666u);
    // 0x4A * 0.8 = 59.2 -> 59 (0x3B); 0x6F * 0.8 = 88.8 -> 89 (0x59).
    EXPECT_EQ(TColorRules::Darker(0x006F4A00, 20), 0x00593B00u);
    // Halves round to even: 0x03 * 0.5 = 1.5 -> 2, 0x05 * 0.5 = 2.5 -> 2.
    EXPECT_EQ(TColorRules::Darker(0x000503, 50), 0x000202u);
    EXPECT_EQ(TColorRules::Darker(0x123456, 0), 0x123456u);
    EXPECT_EQ(TColorRules::Darker(0x123456, 100), 0x000000u);
}

} // namespace
} // namespace vesk
