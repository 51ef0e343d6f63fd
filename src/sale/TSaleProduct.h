#pragma once

#include "data/Money.h"

#include <string>

namespace vesk {

/// What the sale screen needs of a product when it rings it up: the fresh row with its prices
/// and stock, read when the product is scanned, typed or tapped.
struct TSaleProduct {
    int Id = 0;
    std::string Name;
    std::string EAN;
    std::string SupplierCode;
    std::string EM;
    std::string EM2;
    int TypeId = 0;
    /// The product type's parameter words ("PRINT_SEC": printed on the second order printer).
    std::string TypeParams;
    /// "1": the bill names a partner of the billing group.
    std::string Param2;
    /// How much one scan or tap adds; a stored 0 or less counts as 1.
    double SellFactor = 1;
    bool IsService = false;
    int BillOfMaterials = 0;
    Money PricePurchaseNoTax;
    Money PricePurchase;
    Money PricePurchaseOriginal;
    Money PriceRetail; ///< net catalogue price
    Money PriceRetailWithTax;
    double Tax = 0;
    double TaxIn = 0;
    double Stock = 0;
    double StockKonsigFrom = 0;

    /// The sell factor as it is added: a product stored without one still adds one piece.
    [[nodiscard]] double AddedQuantity() const { return SellFactor > 0 ? SellFactor : 1.0; }
};

} // namespace vesk
