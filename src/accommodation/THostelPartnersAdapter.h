#pragma once

#include "accommodation/IHostelPartners.h"

namespace vesk {

class TPartnerManager;

/// The partner manager (not owned) as the booking rules see it.
class THostelPartnersAdapter final : public IHostelPartners {
public:
    explicit THostelPartnersAdapter(TPartnerManager& partners)
        : partners_(partners) {}

    [[nodiscard]] std::unique_ptr<TPartner> LoadPartner(int partnerId) override;
    [[nodiscard]] std::unique_ptr<TPartner> LoadPartnerByExtraId(const std::string& id) override;
    [[nodiscard]] int SavePartner(TPartner& partner) override;

private:
    TPartnerManager& partners_;
};

} // namespace vesk
