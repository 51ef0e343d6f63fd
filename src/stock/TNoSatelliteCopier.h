#pragma once

#include "stock/ISatelliteCopier.h"

namespace vesk {

/// The copier of a till without satellite databases: every call does nothing.
class TNoSatelliteCopier final : public ISatelliteCopier {
public:
    void CopyProduct(int productId) override;
    void DeleteProduct(int productId) override;
};

} // namespace vesk
