// Captions broken into tile lines.

#include "sale/TTileCaption.h"

#include "sale/TProductPanelModel.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// One caption split case: text, font size and the tile lines expected.
struct TCaptionCase {
    const char* Name;
    const char* Text;
    int FontSize;
    std::vector<std::string> Lines;
};

class PanelCaption : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(PanelCaption, Lines) {
    const TCaptionCase& c = GetParam();
    EXPECT_EQ(TTileCaption::SplitPanel(c.Text, c.FontSize), c.Lines);
}

// At font 12 a line closes only once it reaches 10 letters, so "Kava z mlekom" (13) stays one
// line. "Vroča čokolada" closes at 14 and "s smetano" follows. Lengths count letters, not UTF-8
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelCaption,
    ::testing::Values(
        TCaptionCase{"ShortStaysOneLine", "Espresso", 12, {"Espresso"}},
        TCaptionCase{"ExactlyTheLength", "Kava z mle", 12, {"Kava z mle"}},
        TCaptionCase{"LettersNotBytes", "Čaj šipeka", 12, {"Čaj šipeka"}},
        TCaptionCase{"LineClosesAtTheLength", "Kava z mlekom", 12, {"Kava z mlekom"}},
        TCaptionCase{"WordsGatherUntilFull",
                     "Vroča čokolada s smetano",
                     12,
                     {"Vroča čokolada", "s smetano"}},
        TCaptionCase{
            "SmallFontLongerLines", "Sadni čaj gozdni sadeži", 8, {"Sadni čaj gozdni", "sadeži"}},
        TCaptionCase{"LargeFontShorterLines", "Ledeni čaj breskev", 14, {"Ledeni čaj", "breskev"}},
        TCaptionCase{"AmpersandStays", "Gin & tonik 0,2", 12, {"Gin & tonik", "0,2"}},
        TCaptionCase{"BlanksCollapse", "Pivo   v  steklenici", 12, {"Pivo v steklenici"}}),
    [](const auto& row) { return std::string(row.param.Name); });

// Smaller fonts allow longer lines: font 8 gives 14 letters, fonts 9 to 11 give 11, font 12 gives
// 10 and font 13 gives 9.
TEST(PanelCaptionLength, FollowsTheFontSize) {
    EXPECT_EQ(TTileCaption::PanelLineLength(8), 14U);
    EXPECT_EQ(TTileCaption::PanelLineLength(9), 11U);
    EXPECT_EQ(TTileCaption::PanelLineLength(11), 11U);
    EXPECT_EQ(TTileCaption::PanelLineLength(12), 10U);
    EXPECT_EQ(TTileCaption::PanelLineLength(13), 9U);
}

// One selector split case: text and expected lines. No font size is involved.
struct TSelectorCase {
    const char* Name;
    const char* Text;
    std::vector<std::string> Lines;
};

class SelectorCaption : public ::testing::TestWithParam<TSelectorCase> {};

TEST_P(SelectorCaption, Lines) {
    EXPECT_EQ(TTileCaption::SplitSelector(GetParam().Text), GetParam().Lines);
}

// Up to 30 letters stays whole. Longer text breaks at the first blank from the 20th letter on, so
// "Kranjska klobasa in" ends where the 20th character is a blank. With no blank, the cut falls
// after exactly 20 letters.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectorCaption,
    ::testing::Values(TSelectorCase{"ThirtyFit",
                                    "Čokolada temna 70 % 100 g mleč",
                                    {"Čokolada temna 70 % 100 g mleč"}},
                      TSelectorCase{"BrokenAtFirstBlankFromTheTwentieth",
                                    "Sveže stisnjen pomarančni sok 0,2 l",
                                    {"Sveže stisnjen pomarančni", "sok 0,2 l"}},
                      TSelectorCase{"BlankAtTheTwentieth",
                                    "Kranjska klobasa in gorčica velika",
                                    {"Kranjska klobasa in", "gorčica velika"}},
                      TSelectorCase{"NoBlankCutsAtTwenty",
                                    "Supercalifragilisticexpialidocious",
                                    {"Supercalifragilistic", "expialidocious"}}),
    [](const auto& row) { return std::string(row.param.Name); });

// With two columns, the divider id 900 takes a cell but gets no tile, so five tiles fill six
// cells. Products take the first panel colour, and categories without their own colour take the
// second.
TEST(ProductPanel, GridBackTileCategoriesProductsAndTheDividerGap) {
    const std::vector<TProductCategory> categories = {{11, "Čaji", 1, 8454016},
                                                      {12, "Kave", 1, std::nullopt}};
    const std::vector<TProductListRow> products = {{1, "Espresso", "", "", 0, Money()},
                                                   {900, "------", "", "", 0, Money()},
                                                   {2, "Kava z mlekom", "", "", 0, Money()}};
    const TPanelColors colors{0xC0C0C0, 0xA4A0A0};
    const auto tiles = TProductPanelModel::Build(categories, products, true, 900, 2, 12, colors);
    ASSERT_EQ(tiles.size(), 5U) << "back, two categories, two products";
    EXPECT_EQ(tiles[0].Kind, TPanelTileKind::Back);
    EXPECT_EQ(tiles[1].Color, 8454016U) << "a category's own colour";
    EXPECT_EQ(tiles[2].Color, 0xA4A0A0U) << "no colour of its own";
    EXPECT_EQ(tiles[3].Color, 0xC0C0C0U);
    // Cells: back (0,0), Čaji (1,0), Kave (0,1), Espresso (1,1), divider gap (0,2), Kava (1,2).
    EXPECT_EQ(std::pair(tiles[3].Column, tiles[3].Row), std::pair(1, 1));
    EXPECT_EQ(tiles[4].Id, 2);
    EXPECT_EQ(std::pair(tiles[4].Column, tiles[4].Row), std::pair(1, 2));
    EXPECT_EQ(tiles[4].Lines, (std::vector<std::string>{"Kava z mlekom"}));
}

// A page holds columns × rows cells: ten rows docked right, the rows that fit docked at the
// bottom. What does not fit gets no tile rather than one over the first rows.
TEST(ProductPanel, OnePageOfCellsAndCountsAreAtLeastOne) {
    // With zero columns the panel still has one column. Docked right that column holds ten rows,
    // so eleven of the 21 products get no tile.
    std::vector<TProductListRow> products;
    for (int id = 1; id <= 21; ++id) {
        products.push_back({id, "P", "", "", 0, Money()});
    }
    const auto tiles = TProductPanelModel::Build({}, products, false, 0, 0, 12, {});
    ASSERT_EQ(tiles.size(), 10U) << "one column of ten rows";
    EXPECT_EQ(std::pair(tiles[9].Column, tiles[9].Row), std::pair(0, 9));
    const std::vector<TProductCategory> categories = {{11, "Čaji", 1, std::nullopt}};
    // Four columns of two rows give eight cells: the back tile, the category and products 1 to 6,
    // with product 6 in the last cell (3, 1).
    const auto twoRows = TProductPanelModel::Build(categories, products, true, 0, 4, 12, {}, 2);
    ASSERT_EQ(twoRows.size(), 8U) << "back tile, category and six products";
    EXPECT_EQ(twoRows[7].Id, 6);
    EXPECT_EQ(std::pair(twoRows[7].Column, twoRows[7].Row), std::pair(3, 1));
    struct TRows {
        bool Bottom;
        int Height;
        int Tile;
        int Rows;
    };
    // Docked right the panel always gets 10 rows. At the bottom each 72-pixel row takes 78 pixels,
    // so 156 gives 2 and 155 gives 1. Zero height gives 1, 5000 stops at 10, and a tile of -6
    // gives 10.
    for (const TRows& r :
         {TRows{false, 300, 72, 10}, TRows{true, 2 * 78, 72, 2}, TRows{true, 2 * 78 - 1, 72, 1},
          TRows{true, 0, 72, 1}, TRows{true, 5000, 72, 10}, TRows{true, 100, -6, 10}}) {
        EXPECT_EQ(TProductPanelModel::RowsFor(r.Bottom, r.Height, r.Tile), r.Rows)
            << r.Bottom << " " << r.Height << " " << r.Tile;
    }
    // Each 112-pixel column takes 119 pixels, so 600 / 119 gives 5, and 50 still gives one column.
    // A tile of -7 gives one column per pixel, 600.
    EXPECT_EQ(TProductPanelModel::ColumnsFor(50, 112), 1);
    EXPECT_EQ(TProductPanelModel::ColumnsFor(600, -7), 600);
    EXPECT_EQ(TProductPanelModel::ColumnsFor(600, 112), 5);
    // With 0 and 0 the cell is (0, 0). With 3 and 2 it is (1, 0).
    EXPECT_EQ(TProductPanelModel::SelectorCell(7, 0, 0), std::pair(0, 0));
    EXPECT_EQ(TProductPanelModel::SelectorCell(7, 3, 2), std::pair(1, 0));
}

} // namespace
} // namespace vesk
