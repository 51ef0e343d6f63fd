/*
 * Formats floats and date-times as text with a decimal comma and a fixed layout that ignores the
 * machine's locale.
 */
#include "data/TLocaleFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vesk {
namespace {

// Non-finite values print as "0"; fixed notation gives 12.5 as "12,5" and 1e20 with all its
// digits; a to_chars failure leaves empty text.
template <typename F> std::string Shortest(F value) {
    if (!std::isfinite(value))
        return "0";
    char buffer[128];
    // Fixed notation: the back office reads neither exponents nor points.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ec == std::errc{} ? result.ptr : buffer);
    for (char& c : text)
        if (c == '.')
            c = ',';
    // Negative zero would print "-0"; it is normalized so that zero always reads "0".
    if (text == "-0")
        text = "0";
    return text;
}

} // namespace

std::string TLocaleFormat::FloatText(float value) {
    return Shortest(value);
}

std::string TLocaleFormat::FloatText(double value) {
    return Shortest(value);
}

std::string TLocaleFormat::DateTimeText(TDateTime value) {
    char time[16];
    // Hours, minutes and seconds are zero-padded to two digits and appended after the date text
    // with one space.
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", value.Hour(), value.Minute(),
                  value.Second());
    return value.ToDateText() + time;
}

} // namespace vesk
