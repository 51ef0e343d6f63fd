// The floor plan's arithmetic between stored percent and pixels, the pull-back of a tile
// dragged off the plan, the minimum size and the copy.

#include "sale/TFloorPlanGeometry.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Builds a stored placement in percent of the plan; only the four placement fields are set and
// every other field keeps its default.
TPosSource Source(double x, double y, double width, double height) {
    TPosSource source;
    source.X = x;
    source.Y = y;
    source.Width = width;
    source.Height = height;
    return source;
}

// ToPixels scales each percent by the plan's side, so a demo table at 5/30 with size 14/14 on a
// 1000×600 plan comes out at 50, 180, 140 and 84 pixels.
TEST(TFloorPlanGeometryTest, PercentBecomePixelsAndBack) {
    struct TCase {
        const char* Name;
        TPosSource Stored;
        TPlanSize Plan;
        TTileRect Tile;
    };
    // The fallback size for a tile whose stored size is under a pixel; in the last case only the
    // width (0.01 % of 800 is 0.08 px) takes its 120, while the height, 20 % of 600, is already
    // 120.
    const TPlanSize cancelTile{120, 80};
    const TCase cases[] = {
        {"a demo table", Source(5, 30, 14, 14), {1000, 600}, {50, 180, 140, 84}},
        {"half a pixel rounds to even, down",
         Source(0.25, 0, 10, 10),
         {1000, 100},
         {2, 0, 100, 10}},
        {"half a pixel rounds to even, up", Source(0.75, 0, 10, 10), {1000, 100}, {8, 0, 100, 10}},
        {"unsized takes the cancel tile's size",
         Source(50, 50, 0, 0),
         {800, 600},
         {400, 300, 120, 80}},
        {"under a pixel takes it too", Source(10, 10, 0.01, 20), {800, 600}, {80, 60, 120, 120}},
    };
    // SCOPED_TRACE puts the case name on every failure inside the loop, so a table of cases still
    // says which one broke.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TFloorPlanGeometry::ToPixels(c.Stored, c.Plan, cancelTile), c.Tile);
    }

    // Back to percent: the stored place of a tile let go where it stands.
    TPosSource source;
    // ToPercent writes into the given source: 250/1000 and 150/600 are both 25 %, 100/1000 and
    // 60/600 both 10 %.
    TFloorPlanGeometry::ToPercent({250, 150, 100, 60}, {1000, 600}, source);
    EXPECT_DOUBLE_EQ(source.X, 25);
    EXPECT_DOUBLE_EQ(source.Y, 25);
    EXPECT_DOUBLE_EQ(source.Width, 10);
    EXPECT_DOUBLE_EQ(source.Height, 10);
    // The round trip must land on the same pixels; the fallback {1, 1} plays no part because both
    // sizes are far above a pixel.
    EXPECT_EQ(TFloorPlanGeometry::ToPixels(source, {1000, 600}, {1, 1}),
              (TTileRect{250, 150, 100, 60}));
}

// A tile with its corner at exactly 100 % is not off the plan, and PulledBack leaves it there,
// unlike FitToPlan below; off-plan tiles are clamped so the whole tile fits, e.g. x 1010 becomes
// 1000 − 100 = 900 and y 700 becomes 600 − 60 = 540.
TEST(TFloorPlanGeometryTest, ATileOffThePlanIsAskedAboutAndPulledBackAtItsEdge) {
    struct TCase {
        const char* Name;
        TTileRect Released;
        bool OffPlan;
        TTileRect Back;
    };
    const TPlanSize plan{1000, 600};
    const TCase cases[] = {
        {"inside", {100, 100, 100, 60}, false, {100, 100, 100, 60}},
        {"on the right edge still inside", {1000, 600, 100, 60}, false, {1000, 600, 100, 60}},
        {"past the left edge", {-30, 100, 100, 60}, true, {0, 100, 100, 60}},
        {"past the right edge", {1010, 100, 100, 60}, true, {900, 100, 100, 60}},
        {"past the top", {100, -1, 100, 60}, true, {100, 0, 100, 60}},
        {"past the bottom", {100, 700, 100, 60}, true, {100, 540, 100, 60}},
        {"past a corner", {-5, 640, 100, 60}, true, {0, 540, 100, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPosSource source;
        // The off-plan decision is made on the percent that would be stored, not on the pixels.
        TFloorPlanGeometry::ToPercent(c.Released, plan, source);
        EXPECT_EQ(TFloorPlanGeometry::IsOffPlan(source), c.OffPlan);
        // PulledBack takes the released pixels directly, so it does not depend on the percent
        // conversion above.
        EXPECT_EQ(TFloorPlanGeometry::PulledBack(c.Released, plan), c.Back);
    }
}

// A plan arranged on a larger screen, or a table stored at the very edge, is shown whole on
// a smaller one: every table stays in reach.
TEST(TFloorPlanGeometryTest, TilesAreFittedIntoThePlan) {
    // FitToPlan keeps the tile wholly inside: a side larger than the plan is cut to the plan and
    // its position set to 0, and a plan of 0×0 that is not laid out yet leaves the tile untouched.
    struct TCase {
        const char* Name;
        TTileRect Placed;
        TPlanSize Plan;
        TTileRect Shown;
    };
    const TCase cases[] = {
        {"inside stays", {100, 100, 100, 60}, {1000, 600}, {100, 100, 100, 60}},
        {"touching the edges stays", {900, 540, 100, 60}, {1000, 600}, {900, 540, 100, 60}},
        {"stored at 100 % comes in", {1000, 600, 100, 60}, {1000, 600}, {900, 540, 100, 60}},
        {"sticking out right", {950, 10, 100, 60}, {1000, 600}, {900, 10, 100, 60}},
        {"sticking out below", {10, 580, 100, 60}, {1000, 600}, {10, 540, 100, 60}},
        {"negative comes to 0", {-8, -3, 100, 60}, {1000, 600}, {0, 0, 100, 60}},
        {"wider than the plan is cut", {40, 10, 1400, 60}, {1000, 600}, {0, 10, 1000, 60}},
        {"higher than the plan is cut", {40, 10, 100, 900}, {1000, 600}, {40, 0, 100, 600}},
        {"a plan not laid out yet", {950, 10, 100, 60}, {0, 0}, {950, 10, 100, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TFloorPlanGeometry::FitToPlan(c.Placed, c.Plan), c.Shown);
    }
}

TEST(TFloorPlanGeometryTest, DragMovesAndShiftDragResizesAboveTheMinimum) {
    // Moved adds the drag deltas to the position and keeps the size: 100 − 15 is 85, 100 + 7 is
    // 107.
    const TTileRect tile{100, 100, 80, 60};
    EXPECT_EQ(TFloorPlanGeometry::Moved(tile, -15, 7), (TTileRect{85, 107, 80, 60}));
    // X and Y are the pointer position; Resized makes each side pointer minus the tile's corner
    // and takes it only when above 20: 250 gives 150, 121 gives 21, 120 gives 20 and is refused,
    // and 110 refuses only the height.
    struct TCase {
        const char* Name;
        int X, Y;
        TTileRect Result;
    };
    const TCase cases[] = {
        {"larger", 250, 200, {100, 100, 150, 100}},
        {"just above the minimum", 121, 121, {100, 100, 21, 21}},
        {"at the minimum keeps the size", 120, 120, {100, 100, 80, 60}},
        {"only the width", 300, 110, {100, 100, 200, 60}},
        {"pointer above the tile", 90, 90, {100, 100, 80, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TFloorPlanGeometry::Resized(tile, c.X, c.Y), c.Result);
    }
}

TEST(TFloorPlanGeometryTest, ACopyIsANewSourceBesideTheOriginal) {
    TPosSource table = Source(40, 95, 14, 12);
    table.Id = 7;
    table.Description = "Miza 7";
    table.Color = "clGreen";
    // A copy gets Id 0 so that it is stored as a new source, is shifted 10 points right and down
    // (40 to 50, 95 to 105), keeps size and colour and has " (kopija)" appended to its
    // description.
    const TPosSource copy = TFloorPlanGeometry::Copy(table);
    EXPECT_EQ(copy.Id, 0);
    EXPECT_DOUBLE_EQ(copy.X, 50);
    EXPECT_DOUBLE_EQ(copy.Y, 105) << "a copy may land off the plan; the operator moves it";
    EXPECT_DOUBLE_EQ(copy.Width, 14);
    EXPECT_EQ(copy.Description, "Miza 7 (kopija)");
    EXPECT_EQ(copy.Color, "clGreen");
}

} // namespace
} // namespace vesk
