#pragma once

#include "partners/IPartnerSatelliteCopier.h"

namespace vesk {

/// The copier of an installation without satellite databases: nothing to copy, never fails.
class TNoPartnerSatelliteCopier final : public IPartnerSatelliteCopier {
public:
    [[nodiscard]] bool CopyPartner(int /*partnerId*/, std::string& /*error*/) override {
        return true;
    }
    [[nodiscard]] bool DeletePartner(int /*partnerId*/, std::string& /*error*/) override {
        return true;
    }
};

} // namespace vesk
