/*
 * Writes and reads the numbers, dates and tax numbers used in fiscal messages. Amounts stay as
 * 64-bit ten-thousandths from start to finish. Rounding to cents is a separate step (RoundTo2)
 * that callers apply before formatting when they need cents. The parsers accept only the exact
 * shapes the formatters produce and return nullopt for anything else.
 */
#include "fiscal/TFursFormat.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace vesk {

namespace {

// An empty view counts as not all digits. ParseAmount and ParseDateTime rely on this to reject
// empty fields.
bool AllDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Callers must pass digits only. Overflow is not checked, which is harmless for the two- to
// four-digit fields it is given.
int ToInt(std::string_view digits) {
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

// Integer division truncates toward zero, so the sign handling stays symmetric. For 12345:
// quotient 123, remainder 45, twice 90 < 100, giving 12300. For 12350: twice is 100 and 123 is
// odd, giving 12400. For 12250: 122 is even, so it stays 12200. For -12350: the quotient goes to
// -124, giving -12400.
TFursAmount TFursFormat::RoundTo2(TFursAmount amount) {
    const TFursAmount quotient = amount / 100;
    const TFursAmount remainder = amount % 100; // same sign as amount
    TFursAmount rounded = quotient;
    const TFursAmount twice = 2 * (remainder < 0 ? -remainder : remainder);
    if (twice > 100 || (twice == 100 && quotient % 2 != 0))
        rounded += remainder < 0 ? -1 : 1;
    return rounded * 100;
}

std::string TFursFormat::Amount(TFursAmount amount) {
    const bool negative = amount < 0;
    // The magnitude is computed in unsigned arithmetic so that the most negative int64 does not
    // overflow when negated.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000);
    std::string fraction = std::to_string(magnitude % 10000);
    // Left-padding to four digits restores the leading zeros of the fraction. For 30 the fraction
    // becomes "0030", and after trimming the result is "0.003".
    fraction.insert(0, 4 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}

std::string TFursFormat::AmountTwoDecimals(TFursAmount amount) {
    const TFursAmount rounded = RoundTo2(amount);
    const bool negative = rounded < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(rounded) : static_cast<std::uint64_t>(rounded);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 10000),
                  static_cast<unsigned long long>(magnitude % 10000 / 100));
    return buffer;
}

std::optional<TFursAmount> TFursFormat::ParseAmount(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // The integer part must be present and at most 14 digits, so the value times 10000 fits in
    // int64. Forms like ".5", "-" and "5." are rejected because their empty part fails AllDigits.
    if (!AllDigits(whole) || whole.size() > 14)
        return std::nullopt;
    if (point != std::string_view::npos && (!AllDigits(fraction) || fraction.size() > 4))
        return std::nullopt;
    TFursAmount value = 0;
    for (char c : whole)
        value = value * 10 + (c - '0');
    TFursAmount fractionValue = 0;
    // Missing decimals are padded with zeros: "3.34" gives 3400, so the total is 33400.
    for (std::size_t i = 0; i < 4; ++i)
        fractionValue = fractionValue * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    value = value * 10000 + fractionValue;
    return negative ? -value : value;
}

std::string TFursFormat::DateTime(const TFursDateTime& value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", value.Year,
                  value.Month, value.Day, value.Hour, value.Minute, value.Second,
                  value.Millisecond);
    return buffer;
}

std::string TFursFormat::Date(const TFursDateTime& value) {
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", value.Year, value.Month, value.Day);
    return buffer;
}

std::optional<TFursDateTime> TFursFormat::ParseDateTime(std::string_view text) {
    auto digitsAt = [&](std::size_t at, std::size_t count) -> std::optional<int> {
        if (text.size() < at + count || !AllDigits(text.substr(at, count)))
            return std::nullopt;
        return ToInt(text.substr(at, count));
    };
    TFursDateTime result;
    const auto year = digitsAt(0, 4), month = digitsAt(5, 2), day = digitsAt(8, 2);
    // The text[4] and text[7] checks are in bounds because digitsAt(8, 2) only succeeds when the
    // text has at least 10 characters.
    if (!year || !month || !day || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    result.Year = *year;
    result.Month = *month;
    result.Day = *day;
    // A date without a time leaves hour, minute, second and millisecond at 0.
    if (text.size() == 10)
        return result;
    const auto hour = digitsAt(11, 2), minute = digitsAt(14, 2), second = digitsAt(17, 2);
    if (!hour || !minute || !second || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    result.Hour = *hour;
    result.Minute = *minute;
    result.Second = *second;
    if (text.size() == 19)
        return result;
    const auto millisecond = digitsAt(20, 3);
    // Only lengths 10, 19 and 23 are accepted. Any trailing characters after the milliseconds
    // cause a rejection.
    if (!millisecond || text[19] != '.' || text.size() != 23)
        return std::nullopt;
    result.Millisecond = *millisecond;
    return result;
}

std::string TFursFormat::TaxNumberWithoutPrefix(const std::string& taxNumber) {
    // The prefix is dropped if either of the first two characters is not a digit, so "12345678"
    // stays whole. Texts shorter than two characters are returned unchanged.
    if (taxNumber.size() >= 2 && !AllDigits(std::string_view(taxNumber).substr(0, 2)))
        return taxNumber.substr(2);
    return taxNumber;
}

} // namespace vesk
