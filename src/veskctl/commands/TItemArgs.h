#pragma once
// The items of the commands that make documents: PRODUCT:QTY[:PRICE[:DISCOUNT]].

#include "data/Money.h"

#include <optional>
#include <string>

namespace vesk::admin {

/// One item as typed: PRICE is the price with VAT before the discount (the product's price
/// when left out), DISCOUNT a percent.
struct TItemArg {
    int ProductId = 0;
    double Qty = 0;
    std::optional<Money> Price; // with VAT, before the discount
    double Discount = 0;
};

/// Nullopt for anything that is not a whole item with sane numbers.
[[nodiscard]] std::optional<TItemArg> ParseItem(const std::string& text);

} // namespace vesk::admin
