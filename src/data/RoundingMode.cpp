/*
 * Rounds doubles to an integer or to a fixed number of places with a chosen tie rule.
 * RoundDecimals hands only ties to even to RoundToInteger and does the away-from-zero arithmetic
 * itself. Both functions return non-finite values unchanged.
 */
#include "data/RoundingMode.h"

#include <array>
#include <cassert>
#include <cmath>

namespace vesk {
namespace {

// Decimal literals are correctly rounded, which a computed power is not guaranteed to be.
constexpr std::array<double, 9> kPowersOfTen = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
constexpr std::array<double, 9> kNegativePowersOfTen = {1.0,  0.1,  0.01, 1e-3, 1e-4,
                                                        1e-5, 1e-6, 1e-7, 1e-8};

} // namespace

double RoundToInteger(double value, RoundingMode mode) {
    if (!std::isfinite(value)) {
        return value;
    }
    if (mode == RoundingMode::TiesAwayFromZero) {
        return std::round(value);
    }
    const double floor = std::floor(value);
    const double fraction = value - floor; // exact for doubles
    if (fraction < 0.5) {
        return floor;
    }
    if (fraction > 0.5) {
        return floor + 1.0;
    }
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3,
    // which is odd) gives -2.
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

double RoundDecimals(double value, int decimals, RoundingMode mode) {
    assert(decimals >= 0 && decimals < static_cast<int>(kPowersOfTen.size()));
    if (!std::isfinite(value)) {
        return value;
    }
    if (mode == RoundingMode::TiesToEven) {
        return RoundToInteger(value * kPowersOfTen[decimals], mode) / kPowersOfTen[decimals];
    }
    const double factor = kNegativePowersOfTen[decimals];
    const double scaled = value / factor;
    // With 0 places, 2.5 becomes 3.0 and truncates to 3, while -2.5 becomes -3.0 and truncates to
    // -3.
    const double shifted = value < 0 ? scaled - 0.5 : scaled + 0.5;
    return std::trunc(shifted) * factor;
}

} // namespace vesk
