#pragma once

// Colours as theme files and designed screens write them: 32-bit values in the 0x00BBGGRR
// form (red in the lowest byte), named after the standard colour constants where one fits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

/// A colour value in the 0x00BBGGRR form.
using TColor = std::uint32_t;

/// Converts colours to and from their text form in theme files.
class TColorCodec {
public:
    /// The standard name of `color` ("clSilver") or "$" and eight upper-case hex digits
    /// ("$006F4A00").
    [[nodiscard]] static std::string ToText(TColor color);

    /// Reads a standard name (letter case ignored), a "$"-hexadecimal or a decimal number
    /// (negative decimals wrap to 32 bits as the original system colours do). Surrounding
    /// blanks are ignored. Anything else gives nullopt.
    [[nodiscard]] static std::optional<TColor> FromText(std::string_view text);

    /// The value of a standard name, or nullopt.
    [[nodiscard]] static std::optional<TColor> FromName(std::string_view name);

    /// The standard name of `color`, or empty.
    [[nodiscard]] static std::string_view NameOf(TColor color);

    [[nodiscard]] static constexpr int Red(TColor color) { return color & 0xFF; }
    [[nodiscard]] static constexpr int Green(TColor color) { return (color >> 8) & 0xFF; }
    [[nodiscard]] static constexpr int Blue(TColor color) { return (color >> 16) & 0xFF; }
    [[nodiscard]] static constexpr TColor FromRgb(int red, int green, int blue) {
        return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
    }
};

} // namespace vesk
