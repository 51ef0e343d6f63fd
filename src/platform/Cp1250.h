#pragma once

// Conversion between the program's UTF-8 text and the 8-bit Central European code page
// (Windows-1250) that the shared database session and files from Windows workstations use.

#include <string>
#include <string_view>

namespace vesk {

/// Decodes Windows-1250 bytes. The five bytes the code page leaves undefined (0x81, 0x83,
/// 0x88, 0x90, 0x98) become the control characters of the same number, as Windows does, so
/// every byte string survives a round trip.
[[nodiscard]] std::string Cp1250ToUtf8(std::string_view cp1250);

/// Encodes UTF-8 text as Windows-1250. A character the code page lacks, and every byte that
/// is not valid UTF-8, becomes '?'.
[[nodiscard]] std::string Utf8ToCp1250(std::string_view utf8);

/// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values above
/// U+10FFFF).
[[nodiscard]] bool IsValidUtf8(std::string_view text);

} // namespace vesk
