/*
 * Converts numbers, money amounts and date-times to and from the fixed text forms of the document
 * XML, using std::to_chars, std::from_chars and hand-written digit readers so the C locale has no
 * effect. Amount goes through Real. Date parsing is built from ReadDigits and Expect, which move a
 * shared cursor only when they succeed. ParseTime turns the time part into a fraction of a day,
 * which ParseDateTime adds to the date.
 */
#include "documents/TDocXmlValues.h"

#include "platform/AsciiText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vesk {
namespace {

// TDateTime counts in days, so a time of day is its milliseconds divided by this.
constexpr double kMsPerDay = 86400000.0;

// Reads exactly `count` decimal digits. `at` moves past them only on success, but `value` may hold
// a partial number after a failure.
bool ReadDigits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
    if (at + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    at += count;
    return true;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

// hh:mm[:ss[.zzz]] from `at` to the end; the fraction of a day.
std::optional<double> ParseTime(std::string_view text, std::size_t at) {
    int hour = 0, minute = 0, second = 0, millis = 0;
    if (!ReadDigits(text, at, 2, hour) || !Expect(text, at, ':')
        || !ReadDigits(text, at, 2, minute))
        return std::nullopt;
    if (at < text.size()) {
        if (!Expect(text, at, ':') || !ReadDigits(text, at, 2, second))
            return std::nullopt;
        if (at < text.size()) {
            if (!Expect(text, at, '.'))
                return std::nullopt;
            // The fraction takes the rest of the text and must be 1 to 3 digits. It is scaled up
            // to milliseconds, so ".5" gives 500 and ".05" gives 50.
            const std::size_t digits = text.size() - at;
            if (digits < 1 || digits > 3 || !ReadDigits(text, at, digits, millis))
                return std::nullopt;
            for (std::size_t i = digits; i < 3; ++i)
                millis *= 10;
        }
    }
    // The ranges are checked only after the whole text has parsed, so "24:00" and "12:60" fail
    // here.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // For example, "12:30" is 45000000 ms, or about 0.520833 of a day.
    return ((hour * 3600.0 + minute * 60.0 + second) * 1000.0 + millis) / kMsPerDay;
}

} // namespace

std::string TDocXmlValues::Real(double value) {
    if (!std::isfinite(value))
        return "0";
    // -0.0 compares equal to 0, so it is also written as "0".
    if (value == 0)
        return "0"; // no "-0"
    char buffer[64];
    // General format with 15 significant digits, so 0.1 + 0.2 prints as "0.3" rather than showing
    // its binary error.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

std::string TDocXmlValues::Amount(Money value) {
    return Real(value.ToDouble());
}

std::string TDocXmlValues::DateTime(TDateTime value) {
    // Whole milliseconds, rounded, so 0.999999 of a second is not cut to the second before.
    const double totalMs = std::round(value.Days() * kMsPerDay);
    // The floor puts a negative value on an earlier day with a non-negative time: -0.25 days is
    // day -1 at T18:00:00.000.
    const double dayNumber = std::floor(totalMs / kMsPerDay);
    const auto msOfDay = static_cast<long long>(totalMs - dayNumber * kMsPerDay);
    char time[32];
    std::snprintf(time, sizeof time, "T%02lld:%02lld:%02lld.%03lld", msOfDay / 3600000,
                  msOfDay / 60000 % 60, msOfDay / 1000 % 60, msOfDay % 1000);
    // Day 0 is written as the time alone, and ParseDateTime reads it back through its branch for a
    // leading "T".
    if (dayNumber == 0)
        return time;
    const TDateTime day(dayNumber);
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.Year(), day.Month(), day.Day());
    return std::string(date) + time;
}

std::optional<double> TDocXmlValues::ParseReal(std::string_view text) {
    text = TrimBlanks(text);
    // std::from_chars does not accept a leading "+", so it is dropped here. A "-" is left for
    // from_chars to read.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The whole text must be used up, so "1.5x" fails. Infinities and NaN fail even though
    // from_chars can read them.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> TDocXmlValues::ParseInt(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<TDateTime> TDocXmlValues::ParseDateTime(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == 'T') {
        const auto time = ParseTime(text, 1);
        if (!time)
            return std::nullopt;
        return TDateTime(*time);
    }
    std::size_t at = 0;
    int year = 0, month = 0, day = 0;
    if (!ReadDigits(text, at, 4, year) || !Expect(text, at, '-') || !ReadDigits(text, at, 2, month)
        || !Expect(text, at, '-') || !ReadDigits(text, at, 2, day))
        return std::nullopt;
    // Impossible dates such as 2023-02-30 fail here instead of rolling over into the next month.
    if (month < 1 || month > 12 || day < 1 || day > TDateTime::DaysInMonth(year, month))
        return std::nullopt;
    const double date = TDateTime::FromDate(year, month, day).Days();
    // After the date, only the end of the text or a "T" followed by a time may come; blanks inside
    // the text are not accepted.
    if (at == text.size())
        return TDateTime(date);
    if (!Expect(text, at, 'T'))
        return std::nullopt;
    const auto time = ParseTime(text, at);
    if (!time)
        return std::nullopt;
    return TDateTime(date + *time);
}

} // namespace vesk
