#pragma once

#include "data/RoundingMode.h"

#include <compare>
#include <cstdint>
#include <limits>

namespace vesk {

/// An amount of money: a signed 64-bit count of ten-thousandths (exactly four decimals).
/// Sums and differences are exact. A double enters only through `FromDouble`, which names
/// its rounding, and leaves through `ToDouble` for the computations that the documented
/// rules perform in double. Formatting and parsing live in `TMoneyFormatter`.
///
/// The range is symmetric (`Min() == -Max()`), so negation and `Abs` are always defined.
/// Results beyond the range saturate at `Max()`/`Min()` instead of wrapping around.
class Money {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;

    /// `units` whole currency units plus `tenThousandths`; both carry the sign of the
    /// amount, so -1.5 is Money(-1, -5000).
    constexpr explicit Money(std::int64_t units, std::int64_t tenThousandths = 0)
        : raw_(Add(Multiply(units, kScale), tenThousandths)) {}

    /// The amount whose count of ten-thousandths is `raw`.
    [[nodiscard]] static constexpr Money FromRaw(std::int64_t raw) {
        return Money(RawTag{}, raw < -kMaxRaw ? -kMaxRaw : raw);
    }

    /// value × 10000 rounded to an integer with the given tie rule (ties to even is the
    /// documented conversion). NaN gives 0; values beyond the range saturate.
    [[nodiscard]] static Money FromDouble(double value,
                                          RoundingMode mode = RoundingMode::TiesToEven);

    /// value rounded to `decimals` places (0..4) in the way `RoundDecimals` does, then taken
    /// as an amount. Equal to FromDouble(RoundDecimals(value, decimals, mode)) without the
    /// second rounding.
    [[nodiscard]] static Money FromDouble(double value, int decimals, RoundingMode mode);

    [[nodiscard]] static constexpr Money Max() { return FromRaw(kMaxRaw); }
    [[nodiscard]] static constexpr Money Min() { return FromRaw(-kMaxRaw); }

    [[nodiscard]] constexpr std::int64_t Raw() const { return raw_; }
    [[nodiscard]] double ToDouble() const { return static_cast<double>(raw_) / kScale; }

    [[nodiscard]] constexpr bool IsZero() const { return raw_ == 0; }
    [[nodiscard]] constexpr bool IsPositive() const { return raw_ > 0; }
    [[nodiscard]] constexpr bool IsNegative() const { return raw_ < 0; }
    [[nodiscard]] constexpr int Sign() const { return (raw_ > 0) - (raw_ < 0); }
    [[nodiscard]] constexpr Money Abs() const { return FromRaw(raw_ < 0 ? -raw_ : raw_); }

    /// The amount rounded to `decimals` places (0..4), exactly, with the given tie rule.
    [[nodiscard]] Money Round(int decimals, RoundingMode mode) const;

    /// Amount × quantity (or factor, or rate), rounded to ten-thousandths with `mode`.
    [[nodiscard]] Money MultipliedBy(double quantity, RoundingMode mode) const;
    /// Amount ÷ quantity, rounded to ten-thousandths with `mode`; division by 0 gives 0.
    [[nodiscard]] Money DividedBy(double quantity, RoundingMode mode) const;

    constexpr auto operator<=>(const Money&) const = default;

    constexpr Money operator-() const { return FromRaw(-raw_); }
    constexpr Money operator+(Money other) const { return Money(RawTag{}, Add(raw_, other.raw_)); }
    constexpr Money operator-(Money other) const { return Money(RawTag{}, Add(raw_, -other.raw_)); }
    constexpr Money& operator+=(Money other) { return *this = *this + other; }
    constexpr Money& operator-=(Money other) { return *this = *this - other; }

private:
    static constexpr std::int64_t kMaxRaw = std::numeric_limits<std::int64_t>::max();

    struct RawTag {};
    constexpr Money(RawTag, std::int64_t raw)
        : raw_(raw) {}

    // Both operands lie in [-kMaxRaw, kMaxRaw]; results are clamped to that range.
    static constexpr std::int64_t Clamp(std::int64_t value) {
        return value < -kMaxRaw ? -kMaxRaw : value;
    }
    static constexpr std::int64_t Add(std::int64_t a, std::int64_t b) {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(a, b, &sum)) {
            return a > 0 ? kMaxRaw : -kMaxRaw;
        }
        return Clamp(sum);
    }
    static constexpr std::int64_t Multiply(std::int64_t a, std::int64_t b) {
        std::int64_t product = 0;
        if (__builtin_mul_overflow(a, b, &product)) {
            return (a < 0) != (b < 0) ? -kMaxRaw : kMaxRaw;
        }
        return Clamp(product);
    }

    std::int64_t raw_ = 0;
};

} // namespace vesk
