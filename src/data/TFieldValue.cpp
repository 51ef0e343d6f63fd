/*
 * Implements the cell value's conversions: lenient As… readers that fall back to 0, empty text or
 * false, and the strict ConvertTo that refuses text which does not parse. Numbers are parsed and
 * printed with from_chars and to_chars, so results do not depend on the process locale. Amounts go
 * through TMoneyFormatter, and date-times are handled as their day count in a double. The readers
 * chain: AsDateTime and AsBoolean fall back to AsDouble, and AsMoney does so for floats, dates and
 * booleans.
 */
#include "data/TFieldValue.h"

#include "data/TMoneyFormatter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace vesk {
namespace {

// Skips one leading '+', which from_chars does not accept, and requires the whole text to be
// consumed: "+12" gives 12, while "12x", "", "+" and values outside the int64 range give nullopt.
std::optional<std::int64_t> ParseInteger(const std::string& text) {
    std::int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    const auto [last, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || last != end || begin == end) {
        return std::nullopt;
    }
    return value;
}

// Same rules for doubles; from_chars always reads a decimal point, so "12,5" stops at the comma
// and is refused.
std::optional<double> ParseFloat(const std::string& text) {
    double value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    const auto [last, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || last != end || begin == end) {
        return std::nullopt;
    }
    return value;
}

// Lower-cases an ASCII copy first; empty text is false, and anything other than 1, 0, true or
// false, such as "yes" or " 1", gives nullopt.
std::optional<bool> ParseBoolean(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text == "1" || text == "true") {
        return true;
    }
    if (text == "0" || text == "false" || text.empty()) {
        return false;
    }
    return std::nullopt;
}

// Shortest round-trip form with to_chars defaults, which may choose exponent notation for very
// large or small values; a failure gives empty text.
std::string FloatText(double value) {
    char buffer[64];
    const auto [last, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, last) : std::string();
}

} // namespace

std::optional<TFieldType> TFieldValue::Type() const {
    // The case numbers follow the order of the variant's alternatives in the header, with index 0,
    // the monostate, being NULL; reordering the variant means changing these numbers.
    switch (value_.index()) {
    case 1:
        return TFieldType::Text;
    case 2:
        return TFieldType::Integer;
    case 3:
        return TFieldType::Money;
    case 4:
        return TFieldType::Float;
    case 5:
        return TFieldType::DateTime;
    case 6:
        return TFieldType::Boolean;
    default:
        return std::nullopt;
    }
}

std::string TFieldValue::AsText() const {
    if (const auto* text = std::get_if<std::string>(&value_)) {
        return *text;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&value_)) {
        return std::to_string(*integer);
    }
    if (const auto* money = std::get_if<Money>(&value_)) {
        return TMoneyFormatter::ToPlain(*money);
    }
    if (const auto* number = std::get_if<double>(&value_)) {
        return FloatText(*number);
    }
    if (const auto* date = std::get_if<TDateTime>(&value_)) {
        // A date-time prints as its day count, through the same float form as a double.
        return FloatText(date->Days());
    }
    if (const auto* flag = std::get_if<bool>(&value_)) {
        return *flag ? "1" : "0";
    }
    return {};
}

std::int64_t TFieldValue::AsInt64() const {
    if (const auto* text = std::get_if<std::string>(&value_)) {
        return ParseInteger(*text).value_or(0);
    }
    if (const auto* integer = std::get_if<std::int64_t>(&value_)) {
        return *integer;
    }
    if (const auto* money = std::get_if<Money>(&value_)) {
        // Integer division by Money::kScale drops the fraction toward zero in either sign.
        return money->Raw() / Money::kScale;
    }
    if (const auto* number = std::get_if<double>(&value_)) {
        // NaN and infinities read as 0; finite values truncate toward zero, e.g. -2.7 gives -2.
        return std::isfinite(*number) ? static_cast<std::int64_t>(*number) : 0;
    }
    if (const auto* date = std::get_if<TDateTime>(&value_)) {
        return static_cast<std::int64_t>(date->Days());
    }
    if (const auto* flag = std::get_if<bool>(&value_)) {
        return *flag ? 1 : 0;
    }
    return 0;
}

Money TFieldValue::AsMoney() const {
    if (const auto* text = std::get_if<std::string>(&value_)) {
        return TMoneyFormatter::Parse(*text).value_or(Money());
    }
    if (const auto* money = std::get_if<Money>(&value_)) {
        return *money;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&value_)) {
        return Money(*integer);
    }
    // Float, date-time and boolean values go through AsDouble and round ties to even; NULL reaches
    // here as 0.0.
    return Money::FromDouble(AsDouble(), RoundingMode::TiesToEven);
}

double TFieldValue::AsDouble() const {
    if (const auto* text = std::get_if<std::string>(&value_)) {
        return ParseFloat(*text).value_or(0.0);
    }
    if (const auto* integer = std::get_if<std::int64_t>(&value_)) {
        return static_cast<double>(*integer);
    }
    if (const auto* money = std::get_if<Money>(&value_)) {
        return money->ToDouble();
    }
    if (const auto* number = std::get_if<double>(&value_)) {
        return *number;
    }
    if (const auto* date = std::get_if<TDateTime>(&value_)) {
        return date->Days();
    }
    if (const auto* flag = std::get_if<bool>(&value_)) {
        return *flag ? 1.0 : 0.0;
    }
    return 0.0;
}

TDateTime TFieldValue::AsDateTime() const {
    if (const auto* date = std::get_if<TDateTime>(&value_)) {
        return *date;
    }
    // Every other type, including NULL and text that does not parse, becomes the day count
    // AsDouble yields, so both read as day 0.
    return TDateTime(AsDouble());
}

bool TFieldValue::AsBoolean() const {
    if (const auto* text = std::get_if<std::string>(&value_)) {
        return ParseBoolean(*text).value_or(false);
    }
    if (const auto* flag = std::get_if<bool>(&value_)) {
        return *flag;
    }
    // Numbers, amounts and dates are true when their double is not 0, NULL is false; NaN compares
    // unequal to 0, so a NaN float reads true.
    return AsDouble() != 0.0;
}

std::optional<TFieldValue> TFieldValue::ConvertTo(TFieldType type) const {
    const std::optional<TFieldType> own = Type();
    // NULL and values already of the target type come back unchanged, so NULL fits any column.
    if (!own || *own == type) {
        return *this;
    }
    // Text sources are parsed strictly below: where the readers would give 0, unparsable text
    // gives nullopt.
    const auto* text = std::get_if<std::string>(&value_);
    switch (type) {
    case TFieldType::Text:
        return TFieldValue(AsText());
    case TFieldType::Integer:
        if (text) {
            if (const auto parsed = ParseInteger(*text)) {
                return TFieldValue(*parsed);
            }
            return std::nullopt;
        }
        return TFieldValue(AsInt64());
    case TFieldType::Money:
        if (text) {
            if (const auto parsed = TMoneyFormatter::Parse(*text)) {
                return TFieldValue(*parsed);
            }
            return std::nullopt;
        }
        return TFieldValue(AsMoney());
    case TFieldType::Float:
        if (text) {
            if (const auto parsed = ParseFloat(*text)) {
                return TFieldValue(*parsed);
            }
            return std::nullopt;
        }
        return TFieldValue(AsDouble());
    case TFieldType::DateTime:
        if (text) {
            // Text written into a date-time column must be a day count number such as "2.5", not a
            // formatted date.
            if (const auto parsed = ParseFloat(*text)) {
                return TFieldValue(TDateTime(*parsed));
            }
            return std::nullopt;
        }
        return TFieldValue(AsDateTime());
    case TFieldType::Boolean:
        if (text) {
            if (const auto parsed = ParseBoolean(*text)) {
                return TFieldValue(*parsed);
            }
            return std::nullopt;
        }
        return TFieldValue(AsBoolean());
    }
    // Reached only for a type value outside the enumerators.
    return std::nullopt;
}

} // namespace vesk
