#pragma once

#include "journal/TPosSource.h"

namespace vesk {

/// A tile's place on the floor plan in pixels.
struct TTileRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const TTileRect&) const = default;
};

/// The size of the plan panel in pixels.
struct TPlanSize {
    int Width = 0;
    int Height = 0;
};

/// Where the tables of the floor plan stand: sources keep percent of the plan so the plan
/// fits any screen; tiles are pixels. Rounding ties to even, as the stored plans expect.
class TFloorPlanGeometry {
public:
    /// A tile narrower than this while resized keeps its old size.
    static constexpr int kMinResize = 20;

    /// The tile of a source; a width or height below 1 pixel takes `fallback`'s (the size of
    /// the dialog's cancel tile), so an unsized source is still seen and grabbed.
    [[nodiscard]] static TTileRect ToPixels(const TPosSource& source, TPlanSize plan,
                                            TPlanSize fallback);
    /// The tile shown whole on the plan: one that sticks out past an edge (a plan arranged
    /// on a larger screen, a size rounded up) is moved in, and one larger than the plan is
    /// cut to it. The stored percent stay as they are until the operator moves the tile.
    /// A plan not laid out yet (no size) leaves the tile unchanged.
    [[nodiscard]] static TTileRect FitToPlan(TTileRect tile, TPlanSize plan);
    /// Stores the tile's place and size as percent of the plan in the source.
    static void ToPercent(const TTileRect& tile, TPlanSize plan, TPosSource& source);
    /// True when the source's corner lies off the plan (X or Y outside 0 … 100): the
    /// operator dragged it out to delete it.
    [[nodiscard]] static bool IsOffPlan(const TPosSource& source);
    /// The tile pulled back inside the plan at the edge it crossed.
    [[nodiscard]] static TTileRect PulledBack(TTileRect tile, TPlanSize plan);
    /// The tile moved by the pointer's movement.
    [[nodiscard]] static TTileRect Moved(TTileRect tile, int dx, int dy);
    /// The tile with its bottom-right corner at the pointer (in plan pixels); a new width or
    /// height is taken only when above `kMinResize`.
    [[nodiscard]] static TTileRect Resized(TTileRect tile, int pointerX, int pointerY);
    /// A copy of the source for Ctrl + tap: a new source (id 0) a little lower right,
    /// named as a copy.
    [[nodiscard]] static TPosSource Copy(const TPosSource& source);
};

} // namespace vesk
