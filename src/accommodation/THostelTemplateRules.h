#pragma once

#include "accommodation/THostelItem.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

/// The keywords of a document template row (its `PARAMS`: comma-separated, some NAME=value)
/// and the quantities a billed stay puts into its lines.
class THostelTemplateRules {
public:
    struct TKeywords {
        bool ResourcePrice = false; ///< the line carries the booking's price
        double Percent = 100;       ///< share of the price billed
        bool Group = false;         ///< merged into an earlier line of the same product and price
        bool TouristTax = false;    ///< one line per tourist-tax class of the guests
        bool HasSource = false;     ///< rows for one reservation source only: not billed here
    };

    [[nodiscard]] static TKeywords ParseKeywords(std::string_view params);

    /// The number a quantity text stands for: "[DAYS]" nights, "[ADULTS]", "[TEENS]",
    /// "[CHILDREN]", "[NONADULTS]" (teens and children), "[ALL]" / "[GUESTS]" all persons,
    /// "[ANIMALS]" / "[ROOMS]" 1; any other text is read as a decimal number with a point or
    /// a comma, whatever the machine's locale ("2,5" is 2.5), and 1 when it is not one.
    [[nodiscard]] static double Quantity(std::string_view text, const THostelItem& item);

    /// A decimal number with one point or one comma and an optional sign; none otherwise.
    [[nodiscard]] static std::optional<double> ReadDecimal(std::string_view text);
};

} // namespace vesk
