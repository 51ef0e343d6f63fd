/*
 * Converts TColor values to and from their theme-file text. The table below maps standard names to
 * values: ToText and NameOf search it by value, and FromName searches it by name with letter case
 * ignored. FromText trims blanks, then tries a name, then "$" hexadecimal, then a signed decimal.
 */
#include "pos/TColorCodec.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace vesk {

namespace {

// One entry of the name table; Name views a string literal, so the text lives for the whole
// program.
struct TNamedColor {
    std::string_view Name;
    TColor Value;
};

// Listed in the order of the original constants; a value that appears twice (none does
// today) would be written with its first name.
constexpr std::array<TNamedColor, 20> kNamedColors{{
    {"clBlack", 0x000000}, {"clMaroon", 0x000080},     {"clGreen", 0x008000},
    {"clOlive", 0x008080}, {"clNavy", 0x800000},       {"clPurple", 0x800080},
    {"clTeal", 0x808000},  {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},   {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
}};

bool EqualNoCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        // Cast to unsigned char because std::tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(left[i]))
            != std::tolower(static_cast<unsigned char>(right[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::string TColorCodec::ToText(TColor color) {
    // NameOf gives an empty view when no table entry has this value.
    if (auto name = NameOf(color); !name.empty()) {
        return std::string(name);
    }
    char buffer[16];
    // Eight upper-case hex digits padded with zeros: 0x6F4A00 becomes "$006F4A00".
    std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<unsigned>(color));
    return buffer;
}

std::optional<TColor> TColorCodec::FromName(std::string_view name) {
    for (const auto& named : kNamedColors) {
        if (EqualNoCase(named.Name, name)) {
            return named.Value;
        }
    }
    return std::nullopt;
}

std::string_view TColorCodec::NameOf(TColor color) {
    for (const auto& named : kNamedColors) {
        // The table is searched front to back, so the first matching entry wins.
        if (named.Value == color) {
            return named.Name;
        }
    }
    return {};
}

std::optional<TColor> TColorCodec::FromText(std::string_view text) {
    text = Trim(text);
    if (text.empty()) {
        return std::nullopt;
    }
    if (auto named = FromName(text)) {
        return named;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (text.front() == '$') {
        ++first;
        // A lone "$" or more than eight digits is rejected; eight hex digits always fit the 32-bit
        // value.
        if (first == last || last - first > 8) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        // std::from_chars takes no sign and no "0x" prefix, and end must reach the last character,
        // so "$12G" fails.
        auto [end, error] = std::from_chars(first, last, value, 16);
        if (error != std::errc() || end != last) {
            return std::nullopt;
        }
        return value;
    }
    std::int64_t value = 0;
    // std::from_chars accepts a leading minus but not a plus, so "+5" is rejected.
    auto [end, error] = std::from_chars(first, last, value, 10);
    if (error != std::errc() || end != last || value < INT32_MIN || value > UINT32_MAX) {
        return std::nullopt;
    }
    // Negatives wrap to 32 bits through two's complement: -1 becomes 0xFFFFFFFF.
    return static_cast<TColor>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);
}

} // namespace vesk
