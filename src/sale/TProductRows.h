#pragma once

#include "data/Money.h"
#include "stock/StockTypes.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vesk {

/// A product category of the till (a public row of `type_product`).
struct TProductCategory {
    int Id = 0;
    std::string Description;
    int ParentId = 0;
    /// The tile colour in the 0x00BBGGRR form; none when the category has no colour of its own.
    std::optional<std::uint32_t> Color;
};

/// One product of a list the till shows (tiles, the searching list).
struct TProductListRow {
    int Id = 0;
    std::string Name;
    std::string EAN;
    std::string Manufacturer;
    double Stock = 0;
    Money PriceRetailWithTax;
};

/// Which products a list shows.
struct TProductListQuery {
    std::string Text;        ///< search text, empty for every product
    TStockFilterMode Filter; ///< stock, service and public conditions
    int CategoryId = 0;      ///< above 0: only products of that category
    int ExcludeId = 0;       ///< above 0: never this product (the divider)
    bool OrderByName = false;
    std::size_t Limit = 1000; ///< at most this many rows
};

} // namespace vesk
