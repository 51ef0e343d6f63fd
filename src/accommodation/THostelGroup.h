#pragma once

#include "accommodation/THostelPrice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

/// Resources that share prices and a colour (`hostel_groups`), with its prices.
class THostelGroup {
public:
    int Id = 0;
    int Idx = 0;
    int HostelId = 0;
    std::string Description;
    std::int64_t Color = 0;
    std::string Params;
    std::vector<THostelGroupPrice> Prices;

    /// True when `Prices` holds a saved price (id above 0) with the same id and group.
    [[nodiscard]] bool HasPrice(const THostelGroupPrice& price) const;
};

} // namespace vesk
