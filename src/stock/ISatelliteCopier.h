#pragma once

// The product calls that reach the satellite databases. The stock manager only announces
// what changed; copying belongs to the satellite subsystem, which plugs its copier in here.

namespace vesk {

class ISatelliteCopier {
public:
    virtual ~ISatelliteCopier() = default;
    /// The product `productId` was saved locally and should be copied to every satellite.
    virtual void CopyProduct(int productId) = 0;
    /// The product `productId` was deleted locally (committed) and should go from every
    /// satellite.
    virtual void DeleteProduct(int productId) = 0;
};

} // namespace vesk
