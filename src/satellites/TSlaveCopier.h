#pragma once

#include "partners/IPartnerSatelliteCopier.h"
#include "stock/ISatelliteCopier.h"

namespace vesk {

class TSlaveManager;

/// What the stock and partner managers call after a save or deletion: the satellite
/// manager's copies. A copy that could not be written completely is reported to the partner
/// manager as a failure, which it logs and passes on to support.
class TSlaveCopier final : public ISatelliteCopier, public IPartnerSatelliteCopier {
public:
    /// `manager` is not owned.
    explicit TSlaveCopier(TSlaveManager& manager)
        : manager_(manager) {}

    void CopyProduct(int productId) override;
    void DeleteProduct(int productId) override;
    [[nodiscard]] bool CopyPartner(int partnerId, std::string& error) override;
    [[nodiscard]] bool DeletePartner(int partnerId, std::string& error) override;

private:
    TSlaveManager& manager_;
};

} // namespace vesk
