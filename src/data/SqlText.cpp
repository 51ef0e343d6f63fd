/*
 * Formats dates, numbers and field values as SQL text, parses date-time text back, and keeps the
 * process-wide limit clause for list queries. SqlDateTime and ParseSqlDateTime share the zero-day
 * convention, so a value on that day round-trips as a bare time. The limit clause is the only
 * shared state: a function-local string that is read and replaced under one mutex, and LimitClause
 * falls back to it for pages of 0 or less.
 */
#include "data/SqlText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace vesk {
namespace {

// Created on first use, so it is ready whenever the limit functions are first called.
std::mutex& LimitMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& LimitText() {
    static std::string clause = " Limit 200";
    return clause;
}

// The number at `pos` with `length` digits, or nullopt when it is not all digits.
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t length) {
    // A field that runs past the end counts as not all digits, so short text falls back to the
    // caller's default.
    if (pos + length > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

std::string SqlDate(std::chrono::year_month_day date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string SqlTime(std::chrono::seconds timeOfDay) {
    const std::chrono::hh_mm_ss parts(timeOfDay);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(parts.hours().count()),
                  static_cast<int>(parts.minutes().count()),
                  static_cast<int>(parts.seconds().count()));
    return text;
}

std::string SqlDateTime(TSqlDateTime value) {
    const auto day = std::chrono::floor<std::chrono::days>(value);
    const auto timeOfDay = value - day;
    std::string text;
    // The zero day is left out, and so is midnight, so midnight on the zero day gives empty text.
    if (day != kZeroDay)
        text = SqlDate(std::chrono::year_month_day(day));
    if (timeOfDay != std::chrono::seconds(0)) {
        if (!text.empty())
            text += ' ';
        text += SqlTime(timeOfDay);
    }
    return text;
}

TSqlDateTime ParseSqlDateTime(std::string_view text) {
    using namespace std::chrono;
    local_days day = kZeroDay;
    std::string_view rest = text;
    // Text this short has no date part and is read as a time alone: "14:07:09" has 8 characters,
    // keeps rest as the whole text and lands on the zero day.
    if (text.size() > 9) {
        const int year = std::max(Digits(text, 0, 4).value_or(1), 1);
        const int month = std::clamp(Digits(text, 5, 2).value_or(1), 1, 12);
        const year_month yearMonth{std::chrono::year{year}, std::chrono::month{unsigned(month)}};
        const auto lastDay = static_cast<int>(unsigned((yearMonth / last).day()));
        // The day is clamped to the month's real length: "2023-02-31" gives 28 February, and an
        // unreadable day gives 1.
        const int dayOfMonth = std::clamp(Digits(text, 8, 2).value_or(1), 1, lastDay);
        day = local_days{yearMonth / std::chrono::day{unsigned(dayOfMonth)}};
        // The time starts after the separator at index 10 and takes at most its 8 characters.
        rest = text.size() > 11 ? text.substr(11, 8) : std::string_view();
    }
    seconds timeOfDay{0};
    // Fewer than 8 characters cannot hold HH:NN:SS, so the time stays at midnight.
    if (rest.size() > 7) {
        const int hours = std::clamp(Digits(rest, 0, 2).value_or(0), 0, 23);
        const int minutes = std::clamp(Digits(rest, 3, 2).value_or(0), 0, 59);
        const int secs = std::clamp(Digits(rest, 6, 2).value_or(0), 0, 59);
        timeOfDay = hours * 1h + minutes * 1min + secs * 1s;
    }
    return day + timeOfDay;
}

std::string SqlFloat(double value) {
    char text[64];
    // to_chars ignores the locale, so the point is always "."; 0.1 gives "0.1" and 1e20 gives
    // "1e+20".
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    return std::string(text, result.ptr);
}

double TextToFloatDef(std::string_view text, double defaultValue) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return defaultValue;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const char* point = std::localeconv()->decimal_point;
    // strtod reads the same locale separator, so the character check below and the conversion
    // agree.
    const char separator = point && *point ? *point : '.';
    // Only what a person writes as a number: no hex, no "inf", no "nan".
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A sign is allowed only as the first character or straight after the exponent letter.
        const bool sign =
            (c == '+' || c == '-') && (i == 0 || text[i - 1] == 'e' || text[i - 1] == 'E');
        if (!(c >= '0' && c <= '9') && c != separator && c != 'e' && c != 'E' && !sign)
            return defaultValue;
        plain.push_back(c);
    }
    char* end = nullptr;
    const double value = std::strtod(plain.c_str(), &end);
    // strtod must consume every character: "1e" stops before the e, so it gives the default.
    if (end == plain.c_str() || *end != '\0')
        return defaultValue;
    return value;
}

std::string SqlBool(bool value) {
    return value ? "1" : "0";
}

bool IsOne(std::string_view text) {
    return text == "1";
}

std::string PadNumber(std::int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // The minus sign counts toward the width: PadNumber(-5, 3) pads "5" with one zero and gives
    // "-05".
    const int padding = width - static_cast<int>(digits.size()) - (value < 0 ? 1 : 0);
    if (padding > 0)
        digits.insert(0, static_cast<std::size_t>(padding), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string SqlEscape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
        case '\\':
        case '"':
        case '\'':
            escaped += '\\';
            escaped += c;
            break;
        // NUL and the 0x1A byte are written as two-character backslash escapes rather than as raw
        // bytes.
        case '\0':
            escaped += "\\0";
            break;
        case '\x1A':
            escaped += "\\Z";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string DoubleQuoteToBacktick(std::string_view text) {
    std::string result(text);
    // Every double quote is replaced, wherever it stands in the text.
    std::replace(result.begin(), result.end(), '"', '`');
    return result;
}

std::string SqlValueText(TSqlFieldType type, const TSqlValue& value) {
    if (std::holds_alternative<std::monostate>(value))
        return {};
    switch (type) {
    // An unknown type gives empty text even when a value is held.
    case TSqlFieldType::Unknown:
        return {};
    case TSqlFieldType::SmallInt:
    case TSqlFieldType::Integer:
    case TSqlFieldType::Word:
        if (const auto* number = std::get_if<std::int64_t>(&value))
            return std::to_string(*number);
        // A double bound for an integer column is cut toward zero by the cast: 2.9 gives "2".
        if (const auto* real = std::get_if<double>(&value))
            return std::to_string(static_cast<std::int64_t>(*real));
        break;
    case TSqlFieldType::Float:
        if (const auto* real = std::get_if<double>(&value))
            return SqlFloat(*real);
        if (const auto* number = std::get_if<std::int64_t>(&value))
            return SqlFloat(static_cast<double>(*number));
        break;
    case TSqlFieldType::Date:
    case TSqlFieldType::Time:
    case TSqlFieldType::DateTime:
        if (const auto* moment = std::get_if<TSqlDateTime>(&value))
            return SqlDateTime(*moment);
        break;
    // String, and any value of the wrong kind for its type, falls through to the plain form below.
    case TSqlFieldType::String:
        break;
    }
    // The plain text form of whatever the value holds.
    return std::visit(
        [](const auto& held) -> std::string {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::string>)
                return held;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return std::to_string(held);
            else if constexpr (std::is_same_v<T, double>)
                return SqlFloat(held);
            else if constexpr (std::is_same_v<T, TSqlDateTime>)
                return SqlDateTime(held);
            else
                return std::string();
        },
        value);
}

std::string JoinConditions(bool withWhere, const std::vector<std::string>& conditions,
                           std::string_view op) {
    if (conditions.empty())
        return {};
    // The operator is padded with blanks: {"a=1","b=2"} with "And" and withWhere gives " Where a=1
    // And b=2".
    std::string text = withWhere ? " Where " + conditions.front() : conditions.front();
    for (std::size_t i = 1; i < conditions.size(); ++i)
        text.append(" ").append(op).append(" ").append(conditions[i]);
    return text;
}

std::string SqlLimitClause() {
    std::lock_guard lock(LimitMutex());
    // Returns a copy taken under the lock, so a concurrent SetSqlLimitClause cannot change the
    // text while it is being read.
    return LimitText();
}

void SetSqlLimitClause(std::string clause) {
    std::lock_guard lock(LimitMutex());
    LimitText() = std::move(clause);
}

std::string LimitClause(int page) {
    if (page <= 0)
        return SqlLimitClause();
    // The offset is computed in 64 bits so large page numbers cannot overflow int; page 3 gives "
    // Limit 1000, 500".
    return " Limit " + std::to_string(static_cast<std::int64_t>(page - 1) * kSqlPageSize) + ", "
           + std::to_string(kSqlPageSize);
}

} // namespace vesk
