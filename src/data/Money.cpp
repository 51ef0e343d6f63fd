/*
 * Does Money's rounding work. Conversions from double scale and round the value, then clamp it
 * into the symmetric raw range, while Round works on the exact integer count.
 */
#include "data/Money.h"

#include <array>
#include <cassert>
#include <cmath>

namespace vesk {
namespace {

// Raw steps per decimal place: index 2 gives 100, since 0.01 is 100 ten-thousandths.
constexpr std::array<std::int64_t, 5> kStep = {10000, 1000, 100, 10, 1};
constexpr std::array<double, 5> kPowersOfTen = {1.0, 10.0, 100.0, 1000.0, 10000.0};
constexpr std::array<double, 5> kNegativePowersOfTen = {1.0, 0.1, 0.01, 0.001, 0.0001};

// 2^63 as a double; every double at or above it is out of range.
constexpr double kRawLimit = 9223372036854775808.0;

// NaN becomes 0, and out-of-range values clamp to plus or minus the maximum, the same symmetric
// limits the arithmetic keeps.
std::int64_t SaturatingRaw(double integral) {
    if (std::isnan(integral)) {
        return 0;
    }
    if (integral >= kRawLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (integral <= -kRawLimit) {
        return -std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(integral);
}

} // namespace

Money Money::FromDouble(double value, RoundingMode mode) {
    return FromRaw(SaturatingRaw(RoundToInteger(value * kScale, mode)));
}

Money Money::FromDouble(double value, int decimals, RoundingMode mode) {
    assert(decimals >= 0 && decimals <= 4);
    // The rounded value is count / 10^decimals; taking the count itself avoids converting
    // that quotient back, which could land one ten-thousandth off.
    double count = 0.0;
    if (mode == RoundingMode::TiesToEven) {
        count = RoundToInteger(value * kPowersOfTen[decimals], mode);
    } else {
        const double scaled = value / kNegativePowersOfTen[decimals];
        // Every mode other than TiesToEven rounds half away from zero: 1.5 at 0 decimals gives 2,
        // and -1.5 gives -2.
        count = std::trunc(value < 0 ? scaled - 0.5 : scaled + 0.5);
    }
    return Money(RawTag{}, Multiply(SaturatingRaw(count), kStep[decimals]));
}

Money Money::Round(int decimals, RoundingMode mode) const {
    assert(decimals >= 0 && decimals <= 4);
    const std::int64_t step = kStep[decimals];
    if (step == 1) {
        return *this;
    }
    // Negating is defined because raw_ never holds the int64 minimum.
    const std::int64_t magnitude = raw_ < 0 ? -raw_ : raw_;
    std::int64_t quotient = magnitude / step;
    const std::int64_t remainder = magnitude % step;
    const std::int64_t twice = remainder * 2;
    // Example at 2 decimals: raw 12250 gives quotient 122 and remainder 50, a tie.
    // TiesAwayFromZero makes 1.23, while ties to even keeps 1.22.
    if (twice > step
        || (twice == step && (mode == RoundingMode::TiesAwayFromZero || quotient % 2 != 0))) {
        ++quotient;
    }
    const std::int64_t result = Multiply(quotient, step);
    return Money(RawTag{}, raw_ < 0 ? -result : result);
}

Money Money::MultipliedBy(double quantity, RoundingMode mode) const {
    return FromDouble(ToDouble() * quantity, mode);
}

Money Money::DividedBy(double quantity, RoundingMode mode) const {
    // Dividing by zero yields a zero amount rather than infinity.
    if (quantity == 0.0) {
        return Money();
    }
    return FromDouble(ToDouble() / quantity, mode);
}

} // namespace vesk
