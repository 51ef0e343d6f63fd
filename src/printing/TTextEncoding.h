#pragma once

#include <string>

namespace vesk {

/// UTF-8 text into the single-byte code pages of printers and payment codes.
class TTextEncoding {
public:
    /// `text` in `codePage` ("CP852", "ISO-8859-2"); a character the code page lacks
    /// becomes "?", and so does a byte that is not UTF-8.
    [[nodiscard]] static std::string FromUtf8(const std::string& text, const char* codePage);
    /// Bytes of `codePage` back to UTF-8 (for reading printer streams).
    [[nodiscard]] static std::string ToUtf8(const std::string& bytes, const char* codePage);
};

} // namespace vesk
