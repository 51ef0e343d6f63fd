/*
 * Finds a property's resource by id with a linear scan of Resources; the pointer it returns points
 * into that vector.
 */
#include "accommodation/THostel.h"

#include <algorithm>

namespace vesk {

const THostelResource* THostel::FindResource(int resourceId) const {
    const auto found = std::find_if(Resources.begin(), Resources.end(),
                                    [resourceId](const auto& r) { return r.Id == resourceId; });
    return found == Resources.end() ? nullptr : &*found;
}

} // namespace vesk
