#pragma once

namespace vesk {

/// How a value exactly half-way between two neighbours is rounded. Every call site names
/// its mode, because the documented rules differ per amount (most till amounts round ties
/// to even, tax-inclusive line sums round ties away from zero).
enum class RoundingMode {
    TiesToEven,
    TiesAwayFromZero,
};

/// Rounds a double to `decimals` places (0..8) the way the back office does, so that both
/// programs agree on every cent:
/// - TiesToEven: multiply by 10^decimals, round to the nearest integer with ties to even,
///   divide by 10^decimals;
/// - TiesAwayFromZero: divide by 10^-decimals, add 0.5 (subtract for negative values), drop
///   the fraction and multiply by 10^-decimals again.
/// The two differ in more than the tie rule: the intermediate steps are kept as they are,
/// because the last binary digit decides some results.
[[nodiscard]] double RoundDecimals(double value, int decimals, RoundingMode mode);

/// Rounds a double to an integer-valued double with the given tie rule.
[[nodiscard]] double RoundToInteger(double value, RoundingMode mode);

} // namespace vesk
