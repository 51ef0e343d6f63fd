#pragma once

#include "partners/TPartner.h"

#include <memory>
#include <string>

namespace vesk {

/// The guest partners of bookings, as the booking rules ask the partner subsystem for them.
class IHostelPartners {
public:
    virtual ~IHostelPartners() = default;
    /// None when missing.
    [[nodiscard]] virtual std::unique_ptr<TPartner> LoadPartner(int partnerId) = 0;
    /// The partner whose extra link id (the channel manager's guest id) equals the text.
    [[nodiscard]] virtual std::unique_ptr<TPartner> LoadPartnerByExtraId(const std::string& id) = 0;
    /// Stores the partner; its id, 0 when the write failed.
    [[nodiscard]] virtual int SavePartner(TPartner& partner) = 0;
};

} // namespace vesk
