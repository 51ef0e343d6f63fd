#pragma once

#include <string>

namespace vesk {

/// Copies partners to the satellite databases and removes them there. The satellite
/// subsystem implements it; the partner manager only calls it after its own write succeeded.
class IPartnerSatelliteCopier {
public:
    virtual ~IPartnerSatelliteCopier() = default;
    /// Copies the stored partner `partnerId` to every satellite database that takes
    /// partners; false with `error` filled when a copy failed.
    [[nodiscard]] virtual bool CopyPartner(int partnerId, std::string& error) = 0;
    /// Deletes the partner from every satellite database; false with `error` filled.
    [[nodiscard]] virtual bool DeletePartner(int partnerId, std::string& error) = 0;
};

} // namespace vesk
