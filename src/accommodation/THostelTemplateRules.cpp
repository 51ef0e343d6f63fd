/*
 * Turns the text of a template row into flags and numbers. ParseKeywords splits PARAMS at commas
 * and each part at its first '='. Quantity maps a bracketed placeholder to a count of the stay or
 * else reads a number. Both fall back to ReadDecimal, which takes a point or a comma as the
 * decimal separator.
 */
#include "accommodation/THostelTemplateRules.h"

#include <cctype>
#include <charconv>
#include <string>

namespace vesk {
namespace {

std::string_view Trimmed(std::string_view text) {
    // The cast to unsigned char is needed because isspace on a negative char, such as a byte of
    // UTF-8 text, is undefined.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

} // namespace

std::optional<double> THostelTemplateRules::ReadDecimal(std::string_view text) {
    text = Trimmed(text);
    if (text.empty())
        return std::nullopt;
    std::string normal(text);
    if (normal.front() == '+')
        normal.erase(0, 1);
    // Points and commas count together, so "2,5" and "2.5" both read as 2.5, but "1.000,5" has two
    // separators and gives none rather than a guess.
    int separators = 0;
    for (auto& c : normal) {
        if (c == ',' || c == '.') {
            c = '.';
            ++separators;
        }
    }
    if (separators > 1)
        return std::nullopt;
    // from_chars reads the C form and never looks at the locale.
    double value = 0;
    const auto* end = normal.data() + normal.size();
    const auto [last, error] = std::from_chars(normal.data(), end, value);
    if (error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

THostelTemplateRules::TKeywords THostelTemplateRules::ParseKeywords(std::string_view params) {
    TKeywords keywords;
    while (!params.empty()) {
        const auto comma = params.find(',');
        // A part without '=' is a bare flag, and an empty part from ",," has an empty name that
        // matches nothing. A later part overrides an earlier one of the same name, so
        // "SOURCE=web,SOURCE=" ends with HasSource false.
        const auto part = Trimmed(params.substr(0, comma));
        params = comma == std::string_view::npos ? std::string_view() : params.substr(comma + 1);
        const auto equals = part.find('=');
        const std::string name = Upper(Trimmed(part.substr(0, equals)));
        const auto value = equals == std::string_view::npos ? std::string_view()
                                                            : Trimmed(part.substr(equals + 1));
        if (name == "RESOURCE_PRICE")
            keywords.ResourcePrice = true;
        else if (name == "GROUP")
            keywords.Group = true;
        else if (name == "TURTAX")
            keywords.TouristTax = true;
        else if (name == "SOURCE")
            keywords.HasSource = !value.empty();
        else if (name == "PERCENT")
            keywords.Percent = ReadDecimal(value).value_or(100);
    }
    return keywords;
}

double THostelTemplateRules::Quantity(std::string_view text, const THostelItem& item) {
    const std::string key = Upper(Trimmed(text));
    if (key == "[DAYS]")
        return item.Days();
    if (key == "[ADULTS]")
        return item.Adults;
    if (key == "[NONADULTS]")
        return item.Teens + item.Children;
    if (key == "[CHILDREN]")
        return item.Children;
    if (key == "[TEENS]")
        return item.Teens;
    if (key == "[ALL]" || key == "[GUESTS]")
        return item.Total();
    if (key == "[ANIMALS]" || key == "[ROOMS]")
        return 1;
    // Any text that is not a placeholder goes untrimmed to ReadDecimal, which trims it itself.
    // Empty or unreadable text counts as 1.
    return ReadDecimal(text).value_or(1);
}

} // namespace vesk
