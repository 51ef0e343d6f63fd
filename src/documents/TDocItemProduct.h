#pragma once

#include "data/Money.h"

#include <string>

namespace vesk {

/// The fields of a product that an item is built from and prints (a snapshot taken when
/// the item is made or printed). The product record itself belongs to the stock subsystem.
struct TDocItemProduct {
    int Id = 0;
    std::string ItemName;
    Money PricePurchaseNoTax;    // purchase price without VAT
    Money PricePurchaseOriginal; // original purchase price
    Money PricePurchase;         // purchase price
    Money PriceRetail;           // net retail price
    Money PriceRetailWithTax;
    double Tax = 0; // VAT rate, percent
    bool IsService = false;

    int ManufacturerId = 0;
    int PartnerId = 0;
    int TypeId = 0;
    std::string TypeDescription;
    std::string TypeParams;
    std::string PartnerProdId;
    std::string EM;
    std::string EM2;
    std::string EAN;
    std::string Param1, Param2, Param3, Param4, Param5, Param6;
    double X = 0, Y = 0, Z = 0, Weight = 0;
};

} // namespace vesk
