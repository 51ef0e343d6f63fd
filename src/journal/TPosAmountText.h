#pragma once

// Texts and arithmetic of the close's figures, shared by the close, its printouts and the
// command line.

#include "data/Money.h"
#include "data/TDateTime.h"

#include <string>

namespace vesk {

/// The amount with exactly `decimals` places (0..4), rounded ties to even: "-12.30".
[[nodiscard]] std::string AmountText(Money value, int decimals);
/// The amount in its shortest exact form: "12.5", "3", "-0.0125".
[[nodiscard]] std::string GeneralText(Money value);
/// "dd.mm.yyyy hh:nn:ss"
[[nodiscard]] std::string DateTimeText(TDateTime moment);
/// value × numerator ÷ denominator, exact, rounded to ten-thousandths ties to even; the
/// value itself when the denominator is 0.
[[nodiscard]] Money ScaleBy(Money value, Money numerator, Money denominator);

} // namespace vesk
