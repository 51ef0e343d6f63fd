#pragma once

// The colour arithmetic of themed screens: text colour by brightness and darker shades for
// hovered and pressed tiles.

#include "pos/TColorCodec.h"

#include <optional>

namespace vesk {

class TColorRules {
public:
    /// Black for a light colour, white for a dark one (luma Y = 0.257 R + 0.504 G + 0.098 B
    /// + 16, rounded; black from 128 up). No colour gives white.
    [[nodiscard]] static TColor TextColorFor(std::optional<TColor> color);

    /// Each of red, green and blue scaled to (100 - percent) % and rounded (halves to even,
    /// as the original rounding did).
    [[nodiscard]] static TColor Darker(TColor color, int percent);

    /// The brightness used by TextColorFor.
    [[nodiscard]] static int Luma(TColor color);
};

} // namespace vesk
