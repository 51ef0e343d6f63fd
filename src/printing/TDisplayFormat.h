#pragma once

#include "data/TFieldValue.h"

#include <string>

namespace vesk {

/// Display formats of template fields, in the mask language the templates were always
/// written in:
///
/// - numbers: "0", "0.00", "#,0.00" (grouping), up to three sections "positive;negative;zero"
///   ("$#,0.00;-$#,0.00"); "$" stands for the currency sign (€), other characters are
///   printed as they stand; a negative value without its own section gets a leading "-";
/// - dates and times: "dd.mm.yyyy", "d.m.yy", "hh:nn:ss", "dd.mm.yyyy hh:nn" ("mm" right
///   after an hour means minutes).
///
/// Numbers are written the Slovenian way: decimal comma, a point between thousands.
/// Amounts are rounded to the shown decimals with ties to even, as everything the till
/// shows. Without a format, amounts show two decimals and date-times their date (and
/// time when there is one).
class TDisplayFormat {
public:
    [[nodiscard]] static std::string Format(const TFieldValue& value, const std::string& mask);
    /// The number mask applied to an amount.
    [[nodiscard]] static std::string FormatNumber(Money value, const std::string& mask);
    /// The date mask applied to a date-time.
    [[nodiscard]] static std::string FormatDate(TDateTime value, const std::string& mask);
    /// Whether the mask is a date mask (holds d, m, y, h, n or s outside quotes).
    [[nodiscard]] static bool IsDateMask(const std::string& mask);
};

} // namespace vesk
