#pragma once

#include <string>

namespace vesk {

/// The orders a product list can be read in.
enum class TStockOrder { None, Id, Name, NameDescending, Ean, PartnerProdId, StockDescending };

/// The order-by clause of `order` (with a leading blank), empty for `None`.
[[nodiscard]] std::string StockOrderClause(TStockOrder order);

} // namespace vesk
