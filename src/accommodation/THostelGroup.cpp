/*
 * Checks whether a group already holds a saved price, matching on both price id and group id.
 */
#include "accommodation/THostelGroup.h"

#include <algorithm>

namespace vesk {

bool THostelGroup::HasPrice(const THostelGroupPrice& price) const {
    if (price.Id <= 0)
        return false;
    return std::any_of(Prices.begin(), Prices.end(), [&price](const auto& held) {
        return held.Id == price.Id && held.GroupId == price.GroupId;
    });
}

} // namespace vesk
