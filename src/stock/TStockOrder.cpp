/*
 * Maps each TStockOrder to the order-by text appended to a product list statement. Every order
 * except None and Id adds ID as a second key, so rows with equal keys keep a fixed order.
 */
#include "stock/TStockOrder.h"

namespace vesk {

std::string StockOrderClause(TStockOrder order) {
    switch (order) {
    case TStockOrder::None:
        return {};
    case TStockOrder::Id:
        return " Order By ID";
    case TStockOrder::Name:
        return " Order By NAME, ID";
    case TStockOrder::NameDescending:
        return " Order By NAME Desc, ID Desc";
    case TStockOrder::Ean:
        return " Order By EAN, ID";
    case TStockOrder::PartnerProdId:
        return " Order By PARTNER_PROD_ID, ID";
    case TStockOrder::StockDescending:
        return " Order By STOCK Desc, ID";
    }
    // Reached only by a value outside the enumerators, which then gets no ordering, like None.
    return {};
}

} // namespace vesk
