#pragma once

#include "sale/TSaleProduct.h"
#include "sale/TSaleSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

class ISaleServices;

/// Finds the product behind what was typed or scanned into the sale screen's input field.
class TInputLookup {
public:
    /// Neither is owned.
    TInputLookup(ISaleServices& services, const TSaleSettings& settings);

    /// One look-up: `smEan` and `smParam` by bar code, `smId` by product number (0 when the
    /// text is no number), `smSupplierId` by the supplier's code. A product whose id is not
    /// above 0 counts as not found.
    [[nodiscard]] std::optional<TSaleProduct> GetItem(TScanMode mode, std::string_view text);

    /// By supplier code, product number and bar code, each only when its setting is on; the
    /// first hit wins.
    [[nodiscard]] std::optional<TSaleProduct> Find(std::string_view text);

    /// True when the scanner has typed a whole code: the trimmed text reaches the code length
    /// and automatic adding is on.
    [[nodiscard]] bool IsCompleteCode(std::string_view text) const;

private:
    ISaleServices& services_;
    const TSaleSettings& settings_;
};

} // namespace vesk
