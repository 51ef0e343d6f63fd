/*
 * Forwards each partner call unchanged to the wrapped partner manager, so booking code depends
 * only on IHostelPartners and never on the partner manager itself.
 */
#include "accommodation/THostelPartnersAdapter.h"

#include "partners/TPartnerManager.h"

namespace vesk {

std::unique_ptr<TPartner> THostelPartnersAdapter::LoadPartner(int partnerId) {
    return partners_.Load(partnerId);
}

std::unique_ptr<TPartner> THostelPartnersAdapter::LoadPartnerByExtraId(const std::string& id) {
    return partners_.LoadByExtraId(id);
}

int THostelPartnersAdapter::SavePartner(TPartner& partner) {
    return partners_.Save(partner);
}

} // namespace vesk
