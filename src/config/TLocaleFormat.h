#pragma once

// Numbers, dates and times in the operator's format: the Slovenian one (decimal comma, "."
// between thousands, dd.mm.yyyy, H:mm:ss), whatever locale the machine runs under. Database
// variables written "in the locale's format" by the back office on Slovenian workstations
// use this form, so reading and writing them must not depend on the till's environment.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

class TLocaleFormat {
public:
    static constexpr char DecimalSeparator = ',';
    static constexpr char ThousandSeparator = '.';
    static constexpr char DateSeparator = '.';
    static constexpr char TimeSeparator = ':';

    /// How a value exactly half-way between two results is rounded.
    enum class TRounding { HalfEven, HalfAwayFromZero };

    /// The shortest text that reads back to the same value, with the decimal comma and no
    /// thousands separators ("9,5", "-22", "1E20"); the form stored for number variables.
    [[nodiscard]] static std::string FloatToText(double value);
    /// The same for a 32-bit value: 22.1f gives "22,1", not the digits of its double.
    [[nodiscard]] static std::string FloatToText(float value);

    /// `value` with exactly `decimals` decimals (0-15), rounded as `rounding` says at the
    /// value's 15 significant digits (so 2.675 counts as the half-way case it was typed as),
    /// optionally with thousands separators: "-1.234,50". A result of zero has no sign.
    [[nodiscard]] static std::string FormatNumber(double value, int decimals, TRounding rounding,
                                                  bool thousands);

    /// A number in the operator's format: optional sign, digits with an optional decimal
    /// comma, an optional exponent ("1,5E3"); white space around it is ignored. With
    /// `allowThousands`, "." may separate groups of exactly three digits in the integer part.
    /// Nullopt for anything else (a decimal point among them: "9.5" is not a number here).
    [[nodiscard]] static std::optional<double> ParseNumber(std::string_view text,
                                                           bool allowThousands = false);

    /// "dd.mm.yyyy".
    [[nodiscard]] static std::string FormatDate(std::chrono::year_month_day date);
    /// "d.m.yyyy" with or without leading zeros and with optional blanks after the dots
    /// ("14. 12. 2026"); nullopt for a date that does not exist.
    [[nodiscard]] static std::optional<std::chrono::year_month_day>
    ParseDate(std::string_view text);

    /// A time of day as "H:mm:ss" ("9:05:00"); seconds since midnight, taken modulo a day.
    [[nodiscard]] static std::string FormatTime(std::chrono::seconds timeOfDay);
    /// "H:mm" or "H:mm:ss" with hours 0-23; nullopt otherwise.
    [[nodiscard]] static std::optional<std::chrono::seconds> ParseTime(std::string_view text);

    /// "dd.mm.yyyy H:mm:ss".
    [[nodiscard]] static std::string FormatDateTime(std::chrono::local_seconds value);
    /// A date, optionally followed by blanks and a time; a date alone is midnight.
    [[nodiscard]] static std::optional<std::chrono::local_seconds>
    ParseDateTime(std::string_view text);
};

} // namespace vesk
