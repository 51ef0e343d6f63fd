#pragma once

#include "data/Money.h"
#include "sale/ISaleServices.h"

#include <string>
#include <string_view>

namespace vesk {

/// The texts of the customer display: two lines sent as name=value parameters.
class TCustomerDisplay {
public:
    using TLines = ISaleServices::TDisplayLines;

    /// Every "," becomes "." and every "€" becomes "EUR": displays know neither.
    [[nodiscard]] static std::string PreProcess(std::string_view text);
    /// A price in the operator's money format: "1.234,50 €".
    [[nodiscard]] static std::string FormatMoney(Money amount);
    /// A quantity in its shortest form with a decimal comma: "2", "1,5".
    [[nodiscard]] static std::string FormatQuantity(double quantity);

    /// The product's name on the first line; quantity, " x " and the price on the second.
    [[nodiscard]] static TLines ForProduct(std::string_view name, double quantity,
                                           Money priceWithTax);
    /// "LINE1=,LINE2=": a blank display.
    [[nodiscard]] static TLines Blank();
    /// The total of a finished sale: the caption, and the amount right-aligned on the
    /// display's 20 characters.
    [[nodiscard]] static TLines ForTotal(std::string_view caption, Money total);
};

} // namespace vesk
