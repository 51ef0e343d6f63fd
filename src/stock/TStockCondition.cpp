/*
 * Maps the product list columns to and from their SQL names through one table, and gives the Order
 * By clause for each list order. Both lookups walk the table linearly, in order.
 */
#include "stock/TStockCondition.h"

#include "platform/AsciiText.h"

#include <array>
#include <utility>

namespace vesk {
namespace {

// Both lookups return the first matching row, so each column needs exactly one row here.
constexpr std::array<std::pair<TStockColumn, std::string_view>, 33> kColumns{{
    {TStockColumn::Id, "ID"},
    {TStockColumn::IsActive, "IS_ACTIVE"},
    {TStockColumn::ManufacturerId, "MANUFACTURER_ID"},
    {TStockColumn::PartnerId, "PARTNER_ID"},
    {TStockColumn::PartnerProdId, "PARTNER_PROD_ID"},
    {TStockColumn::TypeId, "TYPE_ID"},
    {TStockColumn::TypeDescription, "TYPE_DESCRIPTION"},
    {TStockColumn::TypeParams, "TYPE_PARAMS"},
    {TStockColumn::Name, "NAME"},
    {TStockColumn::Ean, "EAN"},
    {TStockColumn::Em, "EM"},
    {TStockColumn::IsService, "IS_SERVICE"},
    {TStockColumn::Bom, "BOM"},
    {TStockColumn::Description, "DESCRIPTION"},
    {TStockColumn::Location, "LOCATION"},
    {TStockColumn::Param1, "PARAM1"},
    {TStockColumn::Param2, "PARAM2"},
    {TStockColumn::Param3, "PARAM3"},
    {TStockColumn::Param4, "PARAM4"},
    {TStockColumn::Param5, "PARAM5"},
    {TStockColumn::Param6, "PARAM6"},
    {TStockColumn::LotNumber, "LOT_NUMBER"},
    {TStockColumn::Stock, "STOCK"},
    {TStockColumn::StockMin, "STOCK_MIN"},
    {TStockColumn::StockOpt, "STOCK_OPT"},
    {TStockColumn::KonsigFrom, "KONSIG_FROM"},
    {TStockColumn::KonsigTo, "KONSIG_TO"},
    {TStockColumn::PricePurchase, "PRICE_PURCHASE"},
    {TStockColumn::PriceRetail, "PRICE_RETAIL"},
    {TStockColumn::Tax, "TAX"},
    {TStockColumn::Manufacturer, "MANUFACTURER"},
    {TStockColumn::Partner, "PARTNER"},
    {TStockColumn::IsPublic, "IS_PUBLIC"},
}};

} // namespace

// A value that is not in the table falls back to "ID", so the result is always a name from the
// table.
std::string_view StockColumnName(TStockColumn column) {
    for (const auto& [value, name] : kColumns) {
        if (value == column)
            return name;
    }
    return "ID";
}

// Matching ignores letter case, so "name" finds Name; nullopt when no row matches.
std::optional<TStockColumn> StockColumnByName(std::string_view name) {
    for (const auto& [value, columnName] : kColumns) {
        if (SameNameIgnoringCase(columnName, name))
            return value;
    }
    return std::nullopt;
}

std::string StockOrderClause(TStockOrder order) {
    // Each clause starts with a space so it can be appended straight after a query. ID after the
    // first key gives equal values a fixed order.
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
        // Stock runs from highest to lowest, but equal stocks still come in ascending id order.
        return " Order By STOCK Desc, ID";
    }
    // A value outside the listed cases gives no clause.
    return {};
}

} // namespace vesk
