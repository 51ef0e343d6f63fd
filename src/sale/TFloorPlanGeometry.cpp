/*
 * Converts between pixel tiles and the percent stored in sources, and works out how a tile moves,
 * resizes, stays on the plan or is copied. Every function returns a new value, except ToPercent,
 * which writes into the source it is given.
 */
#include "sale/TFloorPlanGeometry.h"

#include <algorithm>
#include <cmath>

namespace vesk {
namespace {

/// Nearest whole pixel, ties to even.
int Rounded(double value) {
    // std::nearbyint follows the current rounding mode, which rounds ties to even by default: 2.5
    // becomes 2 and 3.5 becomes 4.
    return static_cast<int>(std::nearbyint(value));
}

double Percent(int pixels, int whole) {
    // A plan without width or height gives 0 instead of dividing by zero.
    return whole > 0 ? static_cast<double>(pixels) / whole * 100.0 : 0.0;
}

} // namespace

TTileRect TFloorPlanGeometry::ToPixels(const TPosSource& source, TPlanSize plan,
                                       TPlanSize fallback) {
    TTileRect tile;
    // For example, X 25 on an 800-pixel plan gives Left 200. A width of 0.1 percent of 400 pixels
    // rounds to 0 and so takes the fallback width.
    tile.Left = Rounded(source.X / 100.0 * plan.Width);
    tile.Top = Rounded(source.Y / 100.0 * plan.Height);
    tile.Width = Rounded(source.Width * plan.Width / 100.0);
    tile.Height = Rounded(source.Height * plan.Height / 100.0);
    if (tile.Width < 1)
        tile.Width = fallback.Width;
    if (tile.Height < 1)
        tile.Height = fallback.Height;
    return tile;
}

TTileRect TFloorPlanGeometry::FitToPlan(TTileRect tile, TPlanSize plan) {
    if (plan.Width <= 0 || plan.Height <= 0)
        return tile;
    // The size is cut first so the clamp's upper bound never falls below 0, as std::clamp
    // requires. A 100-wide tile at Left 750 on an 800-pixel plan ends at 700.
    tile.Width = std::min(tile.Width, plan.Width);
    tile.Height = std::min(tile.Height, plan.Height);
    tile.Left = std::clamp(tile.Left, 0, plan.Width - tile.Width);
    tile.Top = std::clamp(tile.Top, 0, plan.Height - tile.Height);
    return tile;
}

void TFloorPlanGeometry::ToPercent(const TTileRect& tile, TPlanSize plan, TPosSource& source) {
    source.X = Percent(tile.Left, plan.Width);
    source.Y = Percent(tile.Top, plan.Height);
    source.Width = Percent(tile.Width, plan.Width);
    source.Height = Percent(tile.Height, plan.Height);
}

bool TFloorPlanGeometry::IsOffPlan(const TPosSource& source) {
    return source.X < 0 || source.X > 100 || source.Y < 0 || source.Y > 100;
}

TTileRect TFloorPlanGeometry::PulledBack(TTileRect tile, TPlanSize plan) {
    // Only the top-left corner is tested, as in IsOffPlan. A negative Left left behind by a tile
    // wider than the plan is caught by the next check.
    if (tile.Left > plan.Width)
        tile.Left = plan.Width - tile.Width;
    if (tile.Left < 0)
        tile.Left = 0;
    if (tile.Top > plan.Height)
        tile.Top = plan.Height - tile.Height;
    if (tile.Top < 0)
        tile.Top = 0;
    return tile;
}

TTileRect TFloorPlanGeometry::Moved(TTileRect tile, int dx, int dy) {
    tile.Left += dx;
    tile.Top += dy;
    return tile;
}

TTileRect TFloorPlanGeometry::Resized(TTileRect tile, int pointerX, int pointerY) {
    const int width = pointerX - tile.Left;
    const int height = pointerY - tile.Top;
    if (width > kMinResize)
        tile.Width = width;
    if (height > kMinResize)
        tile.Height = height;
    return tile;
}

TPosSource TFloorPlanGeometry::Copy(const TPosSource& source) {
    TPosSource copy = source;
    // Id 0 makes SaveSource store a new source, and X and Y each move by 10 percent points.
    copy.Id = 0;
    copy.X += 10;
    copy.Y += 10;
    copy.Description += " (kopija)";
    return copy;
}

} // namespace vesk
