#pragma once

#include "data/Money.h"

#include <string>

namespace vesk {

/// One row of the working document as the bill list shows it and the totals read it.
struct TSaleLine {
    int ProductId = 0;
    std::string Name;
    std::string EAN;
    std::string EM;
    std::string EM2;
    double Qty = 0;
    double Factor = 1;
    double Tax = 0;
    double TaxIn = 0;
    bool IsService = false;
    int BillOfMaterials = 0;
    std::string TypeParams;
    std::string Param2;
    Money PricePurchaseNoTax;
    Money PricePurchase;
    Money PricePurchaseOriginal;
    /// Net price after the item discount, four decimals: the totals are computed from it.
    double PriceRetail = 0;
    /// Price with VAT after the item discount as the operator set or saw it; a line amount
    /// typed in keeps its exact quotient so the row shows what was typed.
    double PriceRetailWithTax = 0;
    /// Net price before the item discount (the column PRICE_RETAIL_WITH_TAX_NODISCOUNT, as
    /// documents and templates read it).
    Money PriceRetailNoDiscount;
    double Discount = 0; ///< percent of the catalogue price
    /// The product's catalogue prices when the line was made: discounts are taken from them.
    Money CataloguePriceRetail;
    Money CataloguePriceWithTax;
    bool IsNew = true;
    bool IsDivider = false;

    /// QTY × PRICE_RETAIL_WITH_TAX × FACTOR rounded to cents (ties to even): the row's amount.
    [[nodiscard]] Money Amount() const {
        return Money::FromDouble(Qty * PriceRetailWithTax * Factor, 2, RoundingMode::TiesToEven);
    }
};

} // namespace vesk
