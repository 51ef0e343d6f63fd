#pragma once

#include <string>

namespace vesk {

/// One element of a booking's price as the channel manager breaks it down (the base price,
/// cleaning, a discount, ...).
struct TPriceElement {
    std::string Id;
    std::string ElType;
    std::string Name;
    double Amount = 0;
    double Qty = 0;
    double Tax = 0;
    std::string CurrCode;
    int SortOrder = 0;
    std::string priceIncludedInId; ///< the element whose price already includes this one
};

} // namespace vesk
