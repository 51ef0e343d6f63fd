#pragma once

#include "data/TListCondition.h"

namespace vesk {

/// The columns of the product lists (`view_stock`) a caller may narrow a list by. Callers pick
/// from these names, and a name from anywhere else is checked against `All()`.
struct TStockColumn {
    static constexpr const char* Id = "ID";
    static constexpr const char* IsActive = "IS_ACTIVE";
    static constexpr const char* ManufacturerId = "MANUFACTURER_ID";
    static constexpr const char* PartnerId = "PARTNER_ID";
    static constexpr const char* PartnerProdId = "PARTNER_PROD_ID";
    static constexpr const char* TypeId = "TYPE_ID";
    static constexpr const char* TypeDescription = "TYPE_DESCRIPTION";
    static constexpr const char* TypeParams = "TYPE_PARAMS";
    static constexpr const char* Name = "NAME";
    static constexpr const char* Ean = "EAN";
    static constexpr const char* Em = "EM";
    static constexpr const char* IsService = "IS_SERVICE";
    static constexpr const char* Bom = "BOM";
    static constexpr const char* Description = "DESCRIPTION";
    static constexpr const char* Location = "LOCATION";
    static constexpr const char* Param1 = "PARAM1";
    static constexpr const char* Param2 = "PARAM2";
    static constexpr const char* Param3 = "PARAM3";
    static constexpr const char* Param4 = "PARAM4";
    static constexpr const char* Param5 = "PARAM5";
    static constexpr const char* Param6 = "PARAM6";
    static constexpr const char* LotNumber = "LOT_NUMBER";
    static constexpr const char* Stock = "STOCK";
    static constexpr const char* StockMin = "STOCK_MIN";
    static constexpr const char* StockOpt = "STOCK_OPT";
    static constexpr const char* KonsigFrom = "KONSIG_FROM";
    static constexpr const char* KonsigTo = "KONSIG_TO";
    static constexpr const char* PricePurchase = "PRICE_PURCHASE";
    static constexpr const char* PriceRetail = "PRICE_RETAIL";
    static constexpr const char* Tax = "TAX";
    static constexpr const char* Manufacturer = "MANUFACTURER";
    static constexpr const char* Partner = "PARTNER";
    static constexpr const char* IsPublic = "IS_PUBLIC";

    /// Every column above: the whitelist of the product lists.
    [[nodiscard]] static const TListColumns& All();
};

} // namespace vesk
