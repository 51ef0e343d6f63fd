/*
 * Converts Money to text and back without going through floating point. Split rounds the amount to
 * the wanted places and breaks it into a sign, the whole-part digits and the fraction digits.
 * ToSql joins these with a point, ToOperator groups the whole part in threes and uses a comma, and
 * ToPlain trims ToSql's four-place form. Parse builds the raw integer straight from the digits.
 */
#include "data/TMoneyFormatter.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <limits>

namespace vesk {
namespace {

// Lifts a fraction read with n digits to four places, indexed by n: "5" read as one digit gives 5
// * kStep[1] = 5000, and "05" gives 5 * kStep[2] = 500.
constexpr std::array<std::int64_t, 5> kStep = {10000, 1000, 100, 10, 1};

struct TDigits {
    bool negative = false;
    std::string units;    // decimal digits of the whole part, at least "0"
    std::string fraction; // exactly `decimals` digits
};

TDigits Split(Money amount, int decimals) {
    assert(decimals >= 0 && decimals <= 4);
    // Rounding comes first, so the substr below drops only digits that are already zero.
    const Money rounded = amount.Round(decimals, RoundingMode::TiesToEven);
    const std::int64_t raw = rounded.Raw();
    // The range is symmetric, so the magnitude always fits.
    const std::uint64_t magnitude =
        raw < 0 ? static_cast<std::uint64_t>(-raw) : static_cast<std::uint64_t>(raw);
    TDigits digits;
    digits.negative = raw < 0;
    digits.units = std::to_string(magnitude / Money::kScale);
    std::string fraction = std::to_string(magnitude % Money::kScale);
    // Left-pads the remainder to four digits so its leading zeros survive: a remainder of 500
    // becomes "0500", and two decimals keep "05".
    fraction.insert(0, 4 - fraction.size(), '0');
    digits.fraction = fraction.substr(0, static_cast<std::size_t>(decimals));
    return digits;
}

} // namespace

std::string TMoneyFormatter::ToSql(Money amount, int decimals) {
    const TDigits digits = Split(amount, decimals);
    std::string text = digits.negative ? "-" : "";
    text += digits.units;
    if (!digits.fraction.empty()) {
        text += '.';
        text += digits.fraction;
    }
    return text;
}

std::string TMoneyFormatter::ToPlain(Money amount) {
    std::string text = ToSql(amount, 4);
    // ToSql with four places always writes a point, so stripping zeros stops there and never
    // reaches the whole part: "100.0000" becomes "100." and then "100".
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

std::string TMoneyFormatter::ToOperator(Money amount, int decimals) {
    const TDigits digits = Split(amount, decimals);
    std::string grouped;
    const std::size_t length = digits.units.size();
    for (std::size_t i = 0; i < length; ++i) {
        // A point goes before each digit that has a multiple of three digits after it; for
        // "1234567" (length 7) that is before indices 1 and 4, giving "1.234.567".
        if (i > 0 && (length - i) % 3 == 0) {
            grouped += '.';
        }
        grouped += digits.units[i];
    }
    std::string text = digits.negative ? "-" : "";
    text += grouped;
    if (!digits.fraction.empty()) {
        text += ',';
        text += digits.fraction;
    }
    return text;
}

std::optional<Money> TMoneyFormatter::Parse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    constexpr std::uint64_t kLimit = std::numeric_limits<std::int64_t>::max();
    std::uint64_t units = 0;
    std::uint64_t fraction = 0;
    int fractionDigits = 0;
    bool seenSeparator = false;
    bool seenDigit = false;
    for (const char c : text) {
        if (c == '.' || c == ',') {
            // A second separator of either kind fails, so a grouped "1.234,56" is rejected rather
            // than misread.
            if (seenSeparator) {
                return std::nullopt;
            }
            seenSeparator = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        seenDigit = true;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (seenSeparator) {
            if (++fractionDigits > 4) {
                return std::nullopt;
            }
            fraction = fraction * 10 + digit;
        } else {
            units = units * 10 + digit;
            // Checked after every digit, so units never overflows and units * kScale below stays
            // within the signed range.
            if (units > kLimit / Money::kScale) {
                return std::nullopt;
            }
        }
    }
    if (!seenDigit) {
        return std::nullopt;
    }
    // "12,5" leaves units 12, fraction 5 and one fraction digit, so raw is 12 * kScale + 5000.
    const std::uint64_t raw =
        units * Money::kScale + fraction * static_cast<std::uint64_t>(kStep[fractionDigits]);
    if (raw > kLimit) {
        return std::nullopt;
    }
    const auto signedRaw = static_cast<std::int64_t>(raw);
    return Money::FromRaw(negative ? -signedRaw : signedRaw);
}

} // namespace vesk
