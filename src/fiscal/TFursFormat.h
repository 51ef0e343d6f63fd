#pragma once

// How numbers, dates and tax numbers are written in fiscal messages.

#include "fiscal/TFursInvoice.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

class TFursFormat {
public:
    /// Rounds ten-thousandths to whole hundredths, ties to even; stays in ten-thousandths.
    [[nodiscard]] static TFursAmount RoundTo2(TFursAmount amount);
    /// General number form with "." and no trailing zeros: 12.5, 3.34, 22, -0.87.
    [[nodiscard]] static std::string Amount(TFursAmount amount);
    /// Exactly two decimals: 30.41, 12.50, -10.00.
    [[nodiscard]] static std::string AmountTwoDecimals(TFursAmount amount);
    /// Reads "12.5", "-10", "3.3400"; nullopt for anything else or more than 4 decimals.
    [[nodiscard]] static std::optional<TFursAmount> ParseAmount(std::string_view text);
    /// yyyy-mm-ddThh:mm:ss.zzz
    [[nodiscard]] static std::string DateTime(const TFursDateTime& value);
    /// yyyy-mm-dd
    [[nodiscard]] static std::string Date(const TFursDateTime& value);
    /// Reads DateTime's or Date's form (the milliseconds are optional); nullopt otherwise.
    [[nodiscard]] static std::optional<TFursDateTime> ParseDateTime(std::string_view text);
    /// A tax number without its country prefix: the first two characters are dropped when
    /// they are not a non-negative whole number ("SI12345678" gives "12345678").
    [[nodiscard]] static std::string TaxNumberWithoutPrefix(const std::string& taxNumber);
};

} // namespace vesk
