#pragma once

// Comparisons of names the way the back office and Windows compare them: ASCII letters
// without regard to case, every other byte as it is.

#include <string_view>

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

} // namespace vesk
