#pragma once

// Conditions and orders of product lists in a form that cannot change the statement:
// columns and orders come from fixed lists, values are always bound as parameters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vesk {

/// The columns of the product lists a caller may filter on.
enum class TStockColumn {
    Id,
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
    IsPublic,
};

/// The column's name in `view_stock`.
[[nodiscard]] std::string_view StockColumnName(TStockColumn column);
/// The column of that name (any letter case); nullopt for a name not on the list.
[[nodiscard]] std::optional<TStockColumn> StockColumnByName(std::string_view name);

enum class TStockCompare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Like, In };

using TStockValue = std::variant<std::int64_t, double, std::string>;

/// `Column Compare Values[0]`; `In` takes every value, the others the first.
struct TStockCondition {
    TStockColumn Column = TStockColumn::Id;
    TStockCompare Compare = TStockCompare::Equal;
    std::vector<TStockValue> Values;
};

/// Conditions joined by "and".
using TStockConditions = std::vector<TStockCondition>;

/// The orders a product list can be read in.
enum class TStockOrder { None, Id, Name, NameDescending, Ean, PartnerProdId, StockDescending };

/// The order-by clause of `order` (with a leading blank), empty for `None`.
[[nodiscard]] std::string StockOrderClause(TStockOrder order);

} // namespace vesk
