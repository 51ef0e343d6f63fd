/*
 * Converts numbers, dates and times to and from the fixed text form declared in the header, using
 * to_chars, from_chars and integer snprintf so the machine's locale has no effect. Numbers are
 * first written by to_chars in scientific form; SplitScientific then yields digits and exponent,
 * which GeneralForm lays out or FormatNumber rounds as a decimal string. Parsing rewrites the
 * operator's text into the form from_chars reads. The date-time pair is built on the separate date
 * and time functions.
 */
#include "config/TLocaleFormat.h"

#include "platform/AsciiText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace vesk {
namespace {

using namespace std::chrono;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// The significant digits and the decimal exponent of the first digit of `text`, which
// to_chars wrote in scientific form ("2.675e+00", "-1e+20").
void SplitScientific(std::string_view text, std::string& digits, int& exponent) {
    // Every non-digit before 'e' is dropped: "-1.25e+03" gives digits "125" and exponent 3.
    digits.clear();
    const auto e = text.find('e');
    for (const char c : text.substr(0, e))
        if (IsDigit(c))
            digits += c;
    exponent = 0;
    // The '+' is skipped because from_chars does not accept a leading plus sign.
    auto exponentText = text.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
}

// The general form the back office writes: plain digits while the exponent is small, else
// "dE±x".
std::string GeneralForm(std::string_view scientific) {
    // Non-finite values come from to_chars as "inf", "-inf", "nan" or "-nan" with nothing to
    // split, so they map to fixed texts; a NaN's sign is dropped.
    if (scientific == "inf")
        return "INF";
    if (scientific == "-inf")
        return "-INF";
    if (scientific.find("nan") != std::string_view::npos)
        return "NAN";
    const bool negative = scientific.front() == '-';
    std::string digits;
    int exponent = 0;
    SplitScientific(scientific, digits, exponent);
    std::string text = negative ? "-" : "";
    // Exponents from -5 to 14 are written out in full, others in E form: 1e+20 gives "1E20",
    // 1.5e-07 gives "1,5E-7".
    if (exponent >= 15 || exponent < -5) {
        text += digits.front();
        if (digits.size() > 1)
            text += TLocaleFormat::DecimalSeparator + digits.substr(1);
        return text + "E" + std::to_string(exponent);
    }
    // For a value below one, zeros come after the comma: 9.5e-03 has exponent -3, so two zeros go
    // before the digits, giving "0,0095".
    if (exponent < 0) {
        text += "0";
        text += TLocaleFormat::DecimalSeparator;
        text += std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        return text;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    // Digits that end before the units place are padded with zeros: 1e+02 gives "100"; 2.675e+00
    // instead splits after one digit into "2,675".
    if (digits.size() <= integerDigits)
        return text + digits + std::string(integerDigits - digits.size(), '0');
    return text + digits.substr(0, integerDigits) + TLocaleFormat::DecimalSeparator
           + digits.substr(integerDigits);
}

template <class Float> std::string ShortestGeneral(Float value) {
    // Both zeros return "0" here, so -0.0 never prints a sign.
    if (value == 0)
        return "0";
    std::array<char, 64> buffer{};
    // Scientific form without a precision gives the shortest digits that read back to the same
    // value of the argument's own type.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    return GeneralForm(std::string_view(buffer.data(), result.ptr));
}

// Adds one to a string of decimal digits; "999" becomes "1000".
void IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

std::string GroupThousands(const std::string& integerPart) {
    std::string grouped;
    const auto size = integerPart.size();
    for (std::size_t i = 0; i < size; ++i) {
        // A separator goes where the remaining digit count is a multiple of three: "1234567"
        // becomes "1.234.567".
        if (i > 0 && (size - i) % 3 == 0)
            grouped += TLocaleFormat::ThousandSeparator;
        grouped += integerPart[i];
    }
    return grouped;
}

std::optional<int> SmallNumber(std::string_view text, std::size_t maxDigits) {
    text = TrimBlanks(text);
    // Signs, inner blanks, empty text and more than maxDigits digits are refused, which also keeps
    // from_chars from overflowing an int.
    if (!AllDigits(text) || text.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::string TLocaleFormat::FloatToText(double value) {
    return ShortestGeneral(value);
}

std::string TLocaleFormat::FloatToText(float value) {
    return ShortestGeneral(value);
}

std::string TLocaleFormat::FormatNumber(double value, int decimals, TRounding rounding,
                                        bool thousands) {
    if (!std::isfinite(value))
        return FloatToText(value);
    decimals = std::clamp(decimals, 0, 15);
    const bool negative = std::signbit(value);
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                       std::fabs(value), std::chars_format::scientific, 14);
    std::string digits;
    int exponent = 0;
    SplitScientific(std::string_view(buffer.data(), written.ptr), digits, exponent);

    // The value times 10^decimals as an integer of `kept` digits, rounded at the next one.
    const int kept = exponent + 1 + decimals;
    std::string scaled;
    // Either all digits are kept plus padding zeros (1e20 with 0 decimals needs 21), or a prefix
    // is rounded on the next digit, or the result is zero because the first significant digit lies
    // past the rounding digit (0.0004 with two decimals).
    if (kept >= static_cast<int>(digits.size())) {
        scaled = digits + std::string(static_cast<std::size_t>(kept) - digits.size(), '0');
    } else if (kept >= 0) {
        const auto keep = static_cast<std::size_t>(kept);
        scaled = digits.substr(0, keep);
        const char next = digits[keep];
        const bool restNonZero = digits.find_first_not_of('0', keep + 1) != std::string::npos;
        const bool lastOdd = !scaled.empty() && (scaled.back() - '0') % 2 == 1;
        // For 2.675 with 2 decimals: kept is 3, scaled "267", next '5' with only zeros after it,
        // so the tie rule decides; HalfEven rounds up because 7 is odd, giving "268", while 2.665
        // stays "266".
        bool up = next > '5' || (next == '5' && restNonZero);
        if (next == '5' && !restNonZero)
            up = rounding == TRounding::HalfAwayFromZero || lastOdd;
        // With kept 0 the value is below one last place: 0.006 with 2 decimals has an empty
        // prefix, becomes "0" and rounds up to "1", that is 0,01.
        if (scaled.empty())
            scaled = "0";
        if (up)
            IncrementDigits(scaled);
    } else {
        scaled = "0";
    }
    const auto width = static_cast<std::size_t>(decimals) + 1;
    // Left zeros ensure one integer digit: 0.05 with 2 decimals yields "5", padded to "005", so
    // "0,05".
    if (scaled.size() < width)
        scaled.insert(0, width - scaled.size(), '0');
    auto integerPart = scaled.substr(0, scaled.size() - static_cast<std::size_t>(decimals));
    const auto fraction = scaled.substr(integerPart.size());
    // Leading zeros go but the last digit always stays, so "000" keeps "0".
    integerPart.erase(0, std::min(integerPart.find_first_not_of('0'), integerPart.size() - 1));

    const bool zero = scaled.find_first_not_of('0') == std::string::npos;
    // The sign is decided after rounding the magnitude, so -0.001 with 2 decimals prints "0,00"
    // and half-away-from-zero treats negatives the same as positives.
    std::string text = negative && !zero ? "-" : "";
    text += thousands ? GroupThousands(integerPart) : integerPart;
    if (decimals > 0)
        text += DecimalSeparator + fraction;
    return text;
}

std::optional<double> TLocaleFormat::ParseNumber(std::string_view text, bool allowThousands) {
    text = TrimBlanks(text);
    std::string normal;
    std::size_t i = 0;
    // normal is rebuilt in the form from_chars reads: '-' kept, '+' dropped since from_chars
    // refuses it, the comma turned into a point and separators left out.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-')
            normal += '-';
        ++i;
    }
    // Integer part, with groups of three after a thousands separator when allowed.
    std::size_t integerDigits = 0;
    std::size_t groupDigits = 0;
    bool grouped = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            normal += c;
            ++integerDigits;
            ++groupDigits;
        } else if (allowThousands && c == ThousandSeparator) {
            // The first group holds one to three digits and each later one exactly three, with the
            // check after the loop covering the last group: "1.234.567" passes, while ".123",
            // "1234.567" and "12.34" fail.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
        } else {
            break;
        }
    }
    if (grouped && groupDigits != 3)
        return std::nullopt;
    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == DecimalSeparator) {
        normal += '.';
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++fractionDigits)
            normal += text[i];
    }
    // Text with no digits, such as "-" or ",", is refused; ",5" reads as 0.5.
    if (integerDigits + fractionDigits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            normal += text[i++];
        const auto exponentStart = i;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            normal += text[i];
        if (i == exponentStart)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // Out-of-range results such as "1E400" give an error code and so nullopt.
    if (result.ec != std::errc() || result.ptr != normal.data() + normal.size())
        return std::nullopt;
    return value;
}

std::string TLocaleFormat::FormatDate(year_month_day date) {
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return buffer.data();
}

std::optional<year_month_day> TLocaleFormat::ParseDate(std::string_view text) {
    text = TrimBlanks(text);
    const auto first = text.find(DateSeparator);
    const auto second =
        first == std::string_view::npos ? first : text.find(DateSeparator, first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const auto day = SmallNumber(text.substr(0, first), 2);
    const auto month = SmallNumber(text.substr(first + 1, second - first - 1), 2);
    const auto yearText = TrimBlanks(text.substr(second + 1));
    const auto year = yearText.size() == 4 ? SmallNumber(yearText, 4) : std::nullopt;
    if (!day || !month || !year)
        return std::nullopt;
    const year_month_day date{std::chrono::year(*year),
                              std::chrono::month(static_cast<unsigned>(*month)),
                              std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok())
        return std::nullopt;
    return date;
}

std::string TLocaleFormat::FormatTime(seconds timeOfDay) {
    // The remainder keeps the count's sign, so negatives are shifted into the day: -60 gives
    // 86340, "23:59:00"; 90000 gives "1:00:00".
    auto total = timeOfDay.count() % 86400;
    if (total < 0)
        total += 86400;
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%d:%02d:%02d", static_cast<int>(total / 3600),
                  static_cast<int>(total / 60 % 60), static_cast<int>(total % 60));
    return buffer.data();
}

std::optional<seconds> TLocaleFormat::ParseTime(std::string_view text) {
    text = TrimBlanks(text);
    const auto first = text.find(TimeSeparator);
    if (first == std::string_view::npos)
        return std::nullopt;
    const auto second = text.find(TimeSeparator, first + 1);
    const auto hour = SmallNumber(text.substr(0, first), 2);
    const auto minuteText = text.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    // The hour may have one or two digits but minutes and seconds need exactly two: "9:05" passes,
    // "9:5" does not.
    const auto minute = minuteText.size() == 2 ? SmallNumber(minuteText, 2) : std::nullopt;
    // Seconds default to zero with a single colon; a third colon leaves more than two characters
    // for the seconds and is refused.
    std::optional<int> second_ = 0;
    if (second != std::string_view::npos) {
        const auto secondText = text.substr(second + 1);
        second_ = secondText.size() == 2 ? SmallNumber(secondText, 2) : std::nullopt;
    }
    if (!hour || !minute || !second_ || *hour > 23 || *minute > 59 || *second_ > 59)
        return std::nullopt;
    return hours(*hour) + minutes(*minute) + seconds(*second_);
}

std::string TLocaleFormat::FormatDateTime(local_seconds value) {
    // floor keeps times before 1970 on the right day, so FormatTime gets 0 to 86399 seconds.
    const auto day = floor<days>(value);
    return FormatDate(year_month_day(day)) + " " + FormatTime(value - day);
}

std::optional<local_seconds> TLocaleFormat::ParseDateTime(std::string_view text) {
    text = TrimBlanks(text);
    // The date ends where a blank is followed by the time's digits and colon.
    const auto colon = text.find(TimeSeparator);
    auto dateText = text;
    std::string_view timeText;
    if (colon != std::string_view::npos) {
        // The last blank before the first colon splits date from time, so blanks after the date's
        // dots stay in the date: "14. 12. 2026 9:05" splits before "9:05"; a colon with no blank
        // before it fails.
        const auto blank = text.rfind(' ', colon);
        if (blank == std::string_view::npos)
            return std::nullopt;
        dateText = text.substr(0, blank);
        timeText = text.substr(blank + 1);
    }
    const auto date = ParseDate(dateText);
    if (!date)
        return std::nullopt;
    seconds time{0};
    if (!timeText.empty()) {
        const auto parsed = ParseTime(timeText);
        if (!parsed)
            return std::nullopt;
        time = *parsed;
    }
    return local_days(*date) + time;
}

} // namespace vesk
