/*
 * Works out brightness and darker shades of TColor values, reading the channels through
 * TColorCodec.
 */
#include "pos/TColorRules.h"

#include <cmath>

namespace vesk {

int TColorRules::Luma(TColor color) {
    const double luma = 0.257 * TColorCodec::Red(color) + 0.504 * TColorCodec::Green(color)
                        + 0.098 * TColorCodec::Blue(color) + 16.0;
    // Silver 0xC0C0C0 gives 192 × 0.859 + 16 = 180.9, rounded to 181, so its text is black; navy
    // 0x800000 gives 28.5, rounded to 29, so its text is white.
    return static_cast<int>(std::nearbyint(luma));
}

TColor TColorRules::TextColorFor(std::optional<TColor> color) {
    constexpr TColor kBlack = 0x000000;
    constexpr TColor kWhite = 0xFFFFFF;
    if (!color) {
        return kWhite;
    }
    return Luma(*color) >= 128 ? kBlack : kWhite;
}

TColor TColorRules::Darker(TColor color, int percent) {
    auto shade = [percent](int channel) {
        // std::nearbyint rounds halves to even under the default rounding mode: with percent 50,
        // channel 3 becomes 2 and channel 1 becomes 0.
        return static_cast<int>(std::nearbyint((100.0 - percent) * channel / 100.0));
    };
    return TColorCodec::FromRgb(shade(TColorCodec::Red(color)), shade(TColorCodec::Green(color)),
                                shade(TColorCodec::Blue(color)));
}

} // namespace vesk
