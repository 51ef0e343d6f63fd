/*
 * Reads and writes keypad numbers as int64 ten-thousandths. Parse takes a sign, digits and one
 * separator, scales the result to four decimals and rounds any further decimals half to even.
 * Format rounds back to the requested decimals with DivideRounded and trims trailing zeros.
 */
#include "pos/TDecimalText.h"

#include <cmath>
#include <cstdlib>

namespace vesk {

namespace {

/// Divides by 10^digits, rounding half to even.
std::int64_t DivideRounded(std::int64_t value, std::int64_t divisor) {
    // Integer division truncates toward zero and the remainder keeps the value's sign, so a
    // round-up steps away from zero: 135 / 10 gives 14, 125 / 10 stays 12, and -135 / 10 gives
    // -14.
    std::int64_t quotient = value / divisor;
    const std::int64_t remainder = value % divisor;
    const std::int64_t twice = 2 * std::llabs(remainder);
    if (twice > divisor || (twice == divisor && quotient % 2 != 0)) {
        quotient += value < 0 ? -1 : 1;
    }
    return quotient;
}

} // namespace

std::optional<std::int64_t> TDecimalText::Parse(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t whole = 0;
    std::int64_t fraction = 0; // scaled by 10^extraDigits beyond four decimals
    int decimals = 0;
    bool separatorSeen = false;
    bool digitSeen = false;
    for (char c : text) {
        if (c == ',' || c == '.') {
            if (separatorSeen) {
                return std::nullopt;
            }
            separatorSeen = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        digitSeen = true;
        const int digit = c - '0';
        if (!separatorSeen) {
            // Keeps whole at most INT64_MAX / 10000, so whole * 10000 below does not overflow.
            if (whole > (INT64_MAX / 10000 - digit) / 10) {
                return std::nullopt;
            }
            whole = whole * 10 + digit;
        } else if (decimals < 12) {
            fraction = fraction * 10 + digit;
            ++decimals;
        }
    }
    if (!digitSeen) {
        return std::nullopt;
    }
    std::int64_t scaledFraction = fraction;
    if (decimals < 4) {
        for (int i = decimals; i < 4; ++i) {
            scaledFraction *= 10;
        }
    } else if (decimals > 4) {
        std::int64_t divisor = 1;
        for (int i = 4; i < decimals; ++i) {
            divisor *= 10;
        }
        // For "1,23456": divisor 10, value 12345, and twice 12 > 10, so the result is 12346. For
        // "0,00005" the result stays 0 because 0 is even.
        std::int64_t value = whole * 10000 + fraction / divisor;
        const std::int64_t twice = 2 * (fraction % divisor);
        if (twice > divisor || (twice == divisor && value % 2 != 0)) {
            ++value;
        }
        const std::int64_t rounded = value;
        return negative ? -rounded : rounded;
    }
    // For "5,2": fraction 2 is scaled to 2000, so the value is 52000.
    const std::int64_t value = whole * 10000 + scaledFraction;
    return negative ? -value : value;
}

std::string TDecimalText::Format(std::int64_t value, int decimals) {
    if (decimals < 0) {
        decimals = 0;
    }
    if (decimals > 4) {
        decimals = 4;
    }
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i) {
        unit *= 10;
    }
    // unit is 10^(4 - decimals): with 2 decimals, 52000 becomes 520.
    const std::int64_t rounded = DivideRounded(value, unit);
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    const bool negative = rounded < 0;
    // Negated by way of rounded + 1 so that INT64_MIN does not overflow.
    const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-(rounded + 1)) + 1
                                             : static_cast<std::uint64_t>(rounded);
    std::string text = std::to_string(magnitude / static_cast<std::uint64_t>(scale));
    std::string fraction = decimals > 0
                               ? std::to_string(magnitude % static_cast<std::uint64_t>(scale))
                               : std::string();
    if (decimals > 0) {
        // Restores the leading zeros that to_string drops. With 2 decimals, -2500 gives magnitude
        // 25, so "0" and "25" make "-0,25"; 50000 gives fraction "00", which is trimmed to
        // nothing, so "5".
        fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
        while (!fraction.empty() && fraction.back() == '0') {
            fraction.pop_back();
        }
    }
    if (!fraction.empty()) {
        text += "," + fraction;
    }
    if (negative) {
        text.insert(0, "-");
    }
    return text;
}

std::int64_t TDecimalText::FromDouble(double value) {
    // Rounds to the nearest integer, with halves to even under the default rounding mode.
    return static_cast<std::int64_t>(std::nearbyint(value * 10000.0));
}

std::string TDecimalText::Negate(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    // Only a leading minus is removed; any other text gets a minus put in front.
    if (text.front() == '-') {
        return std::string(text.substr(1));
    }
    return "-" + std::string(text);
}

} // namespace vesk
