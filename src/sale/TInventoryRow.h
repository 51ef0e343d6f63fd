#pragma once

#include "data/Money.h"

#include <string>

namespace vesk {

/// One line of the inventory document as the counting screen lists it.
struct TInventoryRow {
    int Index = 0;
    int ProductId = 0;
    std::string PartnerProdId;
    std::string EAN;
    std::string Name;
    Money PricePurchaseNoTaxRebateCost;
    double Qty = 0;
    std::string EM;
    /// Entered or changed on this screen.
    bool Changed = false;
};

} // namespace vesk
