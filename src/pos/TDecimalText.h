#pragma once

// Decimal numbers as the keypad dialogs show and take them: a comma (or a point, from a
// keyboard's number block) before the decimals, held exactly as ten-thousandths.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

class TDecimalText {
public:
    /// "5,2", "-0.25", "12" as ten-thousandths (52000, -2500, 120000). More than four
    /// decimals are rounded half to even. Empty text, a lone sign or separator, or any other
    /// character gives nullopt.
    [[nodiscard]] static std::optional<std::int64_t> Parse(std::string_view text);

    /// `value` rounded half to even to `decimals` (0-4) and written with a comma, without
    /// trailing zero decimals: 52000 with 2 decimals is "5,2", 50000 is "5".
    [[nodiscard]] static std::string Format(std::int64_t value, int decimals);

    /// A double as ten-thousandths (multiplied by 10000, rounded half to even).
    [[nodiscard]] static std::int64_t FromDouble(double value);

    /// The text with its sign flipped: "5,2" -> "-5,2", "-5,2" -> "5,2"; empty stays empty.
    [[nodiscard]] static std::string Negate(std::string_view text);
};

} // namespace vesk
