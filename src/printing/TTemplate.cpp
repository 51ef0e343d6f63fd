/*
 * Returns a template's first band of the given kind, or null when none matches.
 */
#include "printing/TTemplate.h"

namespace vesk {

const TBand* TTemplate::FindBand(TBandKind kind) const {
    for (const auto& band : Bands) {
        if (band.Kind == kind) {
            return &band;
        }
    }
    return nullptr;
}

} // namespace vesk
