#pragma once

// Small text helpers for names and values read from files, settings and the database.

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

/// True when `a` and `b` differ at most in the case of ASCII letters.
[[nodiscard]] constexpr bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

/// `text` without blanks, tabs and line breaks at both ends.
[[nodiscard]] constexpr std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

/// `text` with the ASCII letters in lower case; every other byte (UTF-8 letters included)
/// stays as it is, whatever the locale.
[[nodiscard]] std::string AsciiLower(std::string_view text);
/// `text` with the ASCII letters in upper case; every other byte stays as it is.
[[nodiscard]] std::string AsciiUpper(std::string_view text);

/// The texts with `separator` between them (a line break unless given); empty for none.
[[nodiscard]] std::string JoinLines(const std::vector<std::string>& lines,
                                    std::string_view separator = "\n");

} // namespace vesk
