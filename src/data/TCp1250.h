#pragma once

#include <string>
#include <string_view>

namespace vesk {

/// The code page the shared database session speaks (Windows-1250). Inside the program text
/// is UTF-8; the data layer converts at the boundary with these two.
class TCp1250 {
public:
    /// cp1250 bytes to UTF-8. The five bytes cp1250 leaves undefined become U+FFFD.
    [[nodiscard]] static std::string ToUtf8(std::string_view cp1250);
    /// UTF-8 to cp1250 bytes. A character cp1250 cannot hold, and a malformed UTF-8 sequence,
    /// becomes '?', as the server itself does for characters outside a column's code page.
    [[nodiscard]] static std::string FromUtf8(std::string_view utf8);
    /// True when every character of `utf8` exists in cp1250 (and the text is valid UTF-8).
    [[nodiscard]] static bool CanEncode(std::string_view utf8);
};

} // namespace vesk
