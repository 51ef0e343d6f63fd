#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

/// Character-level helpers for UTF-8 text: lengths and cuts count characters, not bytes,
/// so a name with č is cut at the same place as in the back office.
class TUtf8Text {
public:
    /// Number of characters (code points).
    [[nodiscard]] static std::size_t Length(std::string_view text);
    /// The first `count` characters.
    [[nodiscard]] static std::string Left(std::string_view text, std::size_t count);
    /// Without the control characters and blanks (anything up to U+0020) at both ends.
    [[nodiscard]] static std::string Trim(std::string_view text);
    /// Every occurrence of `from` replaced by `to`.
    [[nodiscard]] static std::string ReplaceAll(std::string_view text, std::string_view from,
                                                std::string_view to);
    /// Every occurrence of `from` replaced by `to`, comparing ASCII letters without regard
    /// to case.
    [[nodiscard]] static std::string
    ReplaceAllIgnoreCase(std::string_view text, std::string_view from, std::string_view to);
};

} // namespace vesk
