#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

/// The value formats of the document XML form. Everything is locale-free: a till running
/// with a Slovenian locale writes "12.5", never "12,5".
class TDocXmlValues {
public:
    /// At most 15 significant digits, "." as the separator, no trailing zeros; exponent
    /// notation only for very large or very small magnitudes (12.5, 70, 0.21, 1e+20).
    [[nodiscard]] static std::string Real(double value);
    /// The amount in currency units in the real format (10.0000 gives "10").
    [[nodiscard]] static std::string Amount(Money value);
    /// yyyy-mm-ddThh:mm:ss.zzz; a value without a date part (below one day) is "T" and the
    /// time only.
    [[nodiscard]] static std::string DateTime(TDateTime value);

    /// A decimal with "." and an optional exponent in either form (1.5e3, 1.5E+03); blanks
    /// around it are allowed. None for anything else.
    [[nodiscard]] static std::optional<double> ParseReal(std::string_view text);
    /// Whole decimal number, optional sign, blanks around it allowed.
    [[nodiscard]] static std::optional<int> ParseInt(std::string_view text);
    /// The forms written above; seconds and milliseconds may be missing, and a date alone
    /// (yyyy-mm-dd) is midnight.
    [[nodiscard]] static std::optional<TDateTime> ParseDateTime(std::string_view text);
};

} // namespace vesk
