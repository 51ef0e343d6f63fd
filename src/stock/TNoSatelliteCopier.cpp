#include "stock/TNoSatelliteCopier.h"

namespace vesk {

void TNoSatelliteCopier::CopyProduct(int /*productId*/) {}

void TNoSatelliteCopier::DeleteProduct(int /*productId*/) {}

} // namespace vesk
