/*
 * Formats money amounts and dates as text for a close's figures, and scales amounts by a ratio.
 * AmountText rounds first and then splits the raw fixed-point value into whole and fractional
 * parts. GeneralText builds on it by trimming trailing zeros. ScaleBy works on raw values in
 * 128-bit arithmetic with its own ties-to-even rounding.
 */
#include "journal/TPosAmountText.h"

#include <cstdio>
#include <cstdlib>

namespace vesk {
namespace {

__extension__ using Int128 = __int128;

} // namespace

std::string AmountText(Money value, int decimals) {
    const Money rounded = value.Round(decimals, RoundingMode::TiesToEven);
    const auto raw = rounded.Raw();
    const auto magnitude = static_cast<unsigned long long>(raw < 0 ? -raw : raw);
    std::string text = std::to_string(magnitude / Money::kScale);
    if (decimals > 0) {
        char fraction[8];
        // The remainder is padded to four digits and only its first `decimals` digits are kept.
        // Example: a remainder of 3000 with 2 decimals gives ".30". The value was already rounded,
        // so this cut never rounds again.
        std::snprintf(fraction, sizeof fraction, "%04llu", magnitude % Money::kScale);
        text += '.';
        text.append(fraction, static_cast<std::size_t>(decimals));
    }
    return raw < 0 ? "-" + text : text;
}

std::string GeneralText(Money value) {
    std::string text = AmountText(value, 4);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string DateTimeText(TDateTime moment) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", moment.Day(), moment.Month(),
                  moment.Year(), moment.Hour(), moment.Minute(), moment.Second());
    return text;
}

Money ScaleBy(Money value, Money numerator, Money denominator) {
    if (denominator.IsZero())
        return value;
    // In 128 bits the product cannot overflow, so the share is exact before its one rounding.
    Int128 product = static_cast<Int128>(value.Raw()) * numerator.Raw();
    Int128 divisor = denominator.Raw();
    // The sign moves to the product so that the divisor is positive. The comparisons below then
    // measure the remainder against a positive bound.
    if (divisor < 0) {
        divisor = -divisor;
        product = -product;
    }
    Int128 quotient = product / divisor;
    Int128 remainder = product % divisor;
    if (remainder < 0)
        remainder = -remainder;
    const Int128 twice = remainder * 2;
    // Ties go to the even quotient. Example: raw product 25 over divisor 10 gives quotient 2,
    // remainder 5 and twice 10, which equals the divisor; 2 is even and stays. A product of 35
    // gives 3, which is odd and becomes 4.
    if (twice > divisor || (twice == divisor && (quotient % 2) != 0))
        quotient += product < 0 ? -1 : 1;
    return Money::FromRaw(static_cast<std::int64_t>(quotient));
}

} // namespace vesk
