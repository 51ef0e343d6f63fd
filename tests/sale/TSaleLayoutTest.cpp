// The product panel's size between pixels and whole columns or rows of tiles.

#include "sale/TSaleLayout.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// The extent made for a stored size reads back as that size, docked either way, so a till
// restarted without the splitter touched keeps its panel.
TEST(TSaleLayoutTest, StoredSizeSurvivesARestart) {
    for (const bool bottom : {false, true})
        for (const int tile : {1, 72, 112, 150})
            for (int size = 1; size <= 8; ++size) {
                SCOPED_TRACE(testing::Message() << "tile " << tile << " size " << size
                                                << (bottom ? " bottom" : " right"));
                EXPECT_EQ(TSaleLayout::DirectSearchSize(
                              TSaleLayout::PanelExtent(size, tile, bottom), tile, bottom),
                          size);
            }
}

TEST(TSaleLayoutTest, DraggedPanelGivesWholeTiles) {
    struct TCase {
        const char* Name;
        int Extent;
        int Tile;
        bool Bottom;
        int Size;
    };
    const TCase cases[] = {
        {"three columns and a bit", 3 * 119 + 50, 112, false, 3},
        {"exactly four columns", 4 * 119, 112, false, 4},
        {"one pixel short of two", 2 * 119 - 1, 112, false, 1},
        {"rows use the row gap", 3 * 78, 72, true, 3},
        {"dragged shut keeps one", 0, 112, false, 1},
        {"no tile size yet", 500, 0, false, 62},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TSaleLayout::DirectSearchSize(c.Extent, c.Tile, c.Bottom), c.Size);
    }
}

} // namespace
} // namespace vesk
