/*
 * Builds the column whitelist of the product lists once, on the first call, as a function-local
 * static shared by later calls.
 */
#include "stock/TStockColumn.h"

namespace vesk {

const TListColumns& TStockColumn::All() {
    // The first group holds all 33 column names from the header; the second picks out the four id
    // columns.
    static const TListColumns columns{
        {Id,
         IsActive,
         ManufacturerId,
         PartnerId,
         PartnerProdId,
         TypeId,
         TypeDescription,
         TypeParams,
         Name,
         Ean,
         Em,
         IsService,
         Bom,
         Description,
         Location,
         Param1,
         Param2,
         Param3,
         Param4,
         Param5,
         Param6,
         LotNumber,
         Stock,
         StockMin,
         StockOpt,
         KonsigFrom,
         KonsigTo,
         PricePurchase,
         PriceRetail,
         Tax,
         Manufacturer,
         Partner,
         IsPublic},
        // Ids compare whole when a list looks for one that "contains" a number.
        {Id, ManufacturerId, PartnerId, TypeId}};
    return columns;
}

} // namespace vesk
