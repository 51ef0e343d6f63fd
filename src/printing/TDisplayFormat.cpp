/*
 * Turns field values into display text using masks of two kinds: number masks with 0 and #
 * placeholders, and date masks with runs of d, m, y, h, n and s. Format picks between them by
 * looking for date letters outside quotes; number masks are split into positive, negative and zero
 * sections, and each section is applied to a non-negative Money amount. Output uses a comma as
 * decimal separator and dots for thousands, whatever separators the mask uses.
 */
#include "printing/TDisplayFormat.h"

#include "data/TMoneyFormatter.h"

#include <cstdio>
#include <vector>

namespace vesk {
namespace {

constexpr const char* kCurrencySign = "€";

std::vector<std::string> Sections(const std::string& mask) {
    // Splits on ';' outside double quotes, keeping the quotes for later steps: "0.00;(0.00);-"
    // gives three sections.
    std::vector<std::string> sections(1);
    bool quoted = false;
    for (const char c : mask) {
        if (c == '"') {
            quoted = !quoted;
        }
        if (c == ';' && !quoted) {
            sections.emplace_back();
            continue;
        }
        sections.back().push_back(c);
    }
    return sections;
}

bool IsPlaceholder(char c) {
    return c == '0' || c == '#';
}

// Literal text of a section: "$" becomes the currency sign, quotes are dropped.
std::string Literal(const std::string& text) {
    std::string result;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '$' && !quoted) {
            result += kCurrencySign;
        } else {
            result.push_back(c);
        }
    }
    return result;
}

// Inserts a dot before every third digit from the right: "1234567" becomes "1.234.567".
std::string Group(const std::string& digits) {
    std::string grouped;
    const std::size_t count = digits.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) {
            grouped.push_back('.');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

// One section applied to a non-negative amount.
std::string ApplySection(Money value, const std::string& section) {
    std::size_t first = section.size();
    std::size_t last = 0;
    bool quoted = false;
    // first and last are the outermost unquoted placeholders; everything between, such as ',' and
    // '.', forms the number pattern, and text outside it is kept as prefix and suffix.
    for (std::size_t i = 0; i < section.size(); ++i) {
        if (section[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && IsPlaceholder(section[i])) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first == section.size()) {
        return Literal(section); // no digits at all: the text alone
    }
    const std::string body = section.substr(first, last - first + 1);
    const std::size_t point = body.find('.');
    const std::string integerPart = body.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : body.substr(point + 1);
    int decimals = 0;
    for (const char c : fraction) {
        decimals += IsPlaceholder(c) ? 1 : 0;
    }
    // Leading zeros of the fraction are decimals that always show; trailing '#' decimals drop when
    // zero.
    int minimumFraction = 0;
    for (const char c : fraction) {
        if (c != '0') {
            break;
        }
        ++minimumFraction;
    }
    int minimumInteger = 0;
    for (const char c : integerPart) {
        minimumInteger += c == '0' ? 1 : 0;
    }
    const bool grouping = integerPart.find(',') != std::string::npos;
    // Decimals are capped at four, matching the four remainder digits produced below.
    decimals = std::min(decimals, 4);

    // Example: 1234.5 with "#,##0.00 $" rounds to two decimals, gives integer digits 1234 and
    // fraction 50, and prints "1.234,50 €".
    const Money rounded = value.Round(decimals, RoundingMode::TiesToEven);
    const std::int64_t raw = rounded.Raw();
    std::string integerDigits = std::to_string(raw / Money::kScale);
    std::string fractionDigits = std::to_string(raw % Money::kScale);
    fractionDigits.insert(0, 4 - fractionDigits.size(), '0');
    fractionDigits.resize(static_cast<std::size_t>(decimals));
    while (static_cast<int>(fractionDigits.size()) > minimumFraction && !fractionDigits.empty()
           && fractionDigits.back() == '0') {
        fractionDigits.pop_back();
    }
    // With no required integer digit, "#.##" shows 0.5 as ",5"; if nothing at all remains, "0" is
    // printed.
    if (integerDigits == "0" && minimumInteger == 0) {
        integerDigits.clear();
    }
    while (static_cast<int>(integerDigits.size()) < minimumInteger) {
        integerDigits.insert(0, 1, '0');
    }
    std::string number = grouping ? Group(integerDigits) : integerDigits;
    if (!fractionDigits.empty()) {
        number += ",";
        number += fractionDigits;
    }
    if (number.empty()) {
        number = "0";
    }
    return Literal(section.substr(0, first)) + number + Literal(section.substr(last + 1));
}

// Zero-pads to two digits, so 7 becomes "07".
std::string Two(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Used when there is no mask or the mask does not fit the value: money shows two decimals, floats
// up to four, and a date adds its time only when the time is not midnight; a zero date shows
// nothing.
std::string DefaultText(const TFieldValue& value) {
    const auto type = value.Type();
    if (!type) {
        return {};
    }
    switch (*type) {
    case TFieldType::Money:
        return TDisplayFormat::FormatNumber(value.AsMoney(), "0.00");
    case TFieldType::Float:
        return TDisplayFormat::FormatNumber(Money::FromDouble(value.AsDouble()), "0.####");
    case TFieldType::DateTime: {
        const TDateTime date = value.AsDateTime();
        if (date.IsZero()) {
            return {};
        }
        const bool withTime = date.Hour() != 0 || date.Minute() != 0 || date.Second() != 0;
        return TDisplayFormat::FormatDate(date, withTime ? "dd.mm.yyyy hh:nn:ss" : "dd.mm.yyyy");
    }
    default:
        return value.AsText();
    }
}

} // namespace

bool TDisplayFormat::IsDateMask(const std::string& mask) {
    bool quoted = false;
    // Any d, m, y, h, n or s outside quotes makes a date mask, so a number mask like "0 pcs"
    // counts as a date mask unless its text is quoted.
    for (const char c : mask) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted
                   && (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's')) {
            return true;
        }
    }
    return false;
}

std::string TDisplayFormat::FormatNumber(Money value, const std::string& mask) {
    const auto sections = Sections(mask);
    // The zero section applies only when a third section exists; otherwise zero uses the positive
    // one.
    if (value.IsZero() && sections.size() > 2) {
        return ApplySection(value, sections[2]);
    }
    if (value.IsNegative()) {
        if (sections.size() > 1) {
            // The negative section gets the absolute value, so it supplies its own sign or
            // parentheses.
            return ApplySection(value.Abs(), sections[1]);
        }
        // A value that rounds to zero shows no sign.
        const std::string text = ApplySection(value.Abs(), sections[0]);
        // For example, -0.004 with "0.00" prints "0,00", not "-0,00".
        const bool roundsToZero = text.find_first_of("123456789") == std::string::npos;
        return roundsToZero ? text : "-" + text;
    }
    return ApplySection(value, sections[0]);
}

std::string TDisplayFormat::FormatDate(TDateTime value, const std::string& mask) {
    if (value.IsZero()) {
        return {};
    }
    std::string result;
    char lastToken = 0; // "mm" right after an hour means minutes
    std::size_t i = 0;
    const auto run = [&](char c) {
        std::size_t length = 0;
        while (i + length < mask.size() && mask[i + length] == c) {
            ++length;
        }
        return length;
    };
    while (i < mask.size()) {
        const char c = mask[i];
        if (c == '"') {
            // Quoted text is copied without its quotes; an unclosed quote copies the rest of the
            // mask.
            const std::size_t end = mask.find('"', i + 1);
            result +=
                mask.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? mask.size() : end + 1;
            continue;
        }
        const std::size_t length = run(c);
        switch (c) {
        case 'y':
            // Four or more y give the full year, fewer give the last two digits.
            result += length >= 4 ? std::to_string(value.Year()) : Two(value.Year() % 100);
            break;
        case 'm':
            // After an hour run, m means minutes: in "hh:mm" the colon does not reset lastToken,
            // while in "dd.mm.yyyy" m is the month.
            if (lastToken == 'h') {
                result += length >= 2 ? Two(value.Minute()) : std::to_string(value.Minute());
            } else {
                result += length >= 2 ? Two(value.Month()) : std::to_string(value.Month());
            }
            break;
        case 'd':
            result += length >= 2 ? Two(value.Day()) : std::to_string(value.Day());
            break;
        case 'h':
            result += length >= 2 ? Two(value.Hour()) : std::to_string(value.Hour());
            break;
        case 'n':
            result += length >= 2 ? Two(value.Minute()) : std::to_string(value.Minute());
            break;
        case 's':
            result += length >= 2 ? Two(value.Second()) : std::to_string(value.Second());
            break;
        default:
            // Other characters, separators included, are copied run by run.
            result.append(length, c);
            break;
        }
        if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's') {
            lastToken = c;
        }
        i += length;
    }
    return result;
}

std::string TDisplayFormat::Format(const TFieldValue& value, const std::string& mask) {
    if (value.IsNull()) {
        return {};
    }
    if (mask.empty()) {
        return DefaultText(value);
    }
    const auto type = value.Type();
    if (IsDateMask(mask)) {
        // A date mask applied to a non-date value falls back to the default text.
        if (type == TFieldType::DateTime) {
            return FormatDate(value.AsDateTime(), mask);
        }
        return DefaultText(value);
    }
    switch (*type) {
    case TFieldType::Money:
    case TFieldType::Integer:
        return FormatNumber(value.AsMoney(), mask);
    case TFieldType::Float:
        return FormatNumber(Money::FromDouble(value.AsDouble()), mask);
    case TFieldType::Text: {
        // Text goes through the mask only if it parses as an amount; otherwise it is returned
        // unchanged.
        const auto amount = TMoneyFormatter::Parse(value.AsText());
        return amount ? FormatNumber(*amount, mask) : value.AsText();
    }
    default:
        return DefaultText(value);
    }
}

} // namespace vesk
