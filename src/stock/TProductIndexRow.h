#pragma once

#include "data/Money.h"

#include <string>
#include <vector>

namespace vesk {

/// One product as the in-memory product index reads it: the searched texts, what the lists
/// show, and what their filters test.
struct TProductIndexRow {
    int Id = 0;
    std::string Name;
    std::string EAN;
    std::vector<std::string> ExtraEans;
    std::string SupplierCode; ///< PARTNER_PROD_ID
    std::string Manufacturer;
    std::string Partner;
    std::string Description;
    std::string TypeDescription;
    std::string Location;
    std::string LotNumber;
    std::string Params[6];
    int TypeId = 0;
    double Stock = 0;
    double StockKonsigFrom = 0;
    double StockKonsigTo = 0;
    Money PriceRetailWithTax;
    bool Active = false;
    bool IsService = false;
    bool IsPublic = true;
    bool IsBill = false; ///< the category's parameters say "BILL"
    int BillOfMaterials = 0;
};

} // namespace vesk
