/*
 * Derives values from a partner's fields: the joined address, the first usable phone, and
 * conversion between Roles and the comma text kept in PARTNER_GROUP. SetRolesText and RolesText
 * round-trip, so "a, ,b" reads as {a, b} and writes back as "a,b".
 */
#include "partners/TPartner.h"

#include "platform/AsciiText.h"

#include <algorithm>

namespace vesk {
namespace {

std::string Trimmed(std::string_view text) {
    return std::string(TrimBlanks(text));
}

} // namespace

std::string TPartner::FullAddress() const {
    return Address + ", " + City + ", " + Country;
}

std::string TPartner::GetFirstPhone(bool mobileFirst) const {
    if (mobileFirst) {
        if (auto phone = Trimmed(Mobile); !phone.empty())
            return phone;
    }
    // Without mobileFirst the mobile is still tried, but last. With mobileFirst, an empty mobile
    // is tried again here, which does no harm.
    for (const std::string* phone : {&Tel1, &Tel2, &Mobile}) {
        if (auto trimmed = Trimmed(*phone); !trimmed.empty())
            return trimmed;
    }
    return {};
}

bool TPartner::HasRole(const std::string& roleName) const {
    return !roleName.empty() && std::find(Roles.begin(), Roles.end(), roleName) != Roles.end();
}

std::string TPartner::RolesText() const {
    std::string text;
    for (const auto& role : Roles) {
        if (!text.empty())
            text += ',';
        text += role;
    }
    return text;
}

void TPartner::SetRolesText(const std::string& text) {
    Roles.clear();
    std::size_t start = 0;
    // The `<=` also takes the piece after a trailing comma. For "a," the loop yields "a", then an
    // empty piece at start 2 that is dropped, and it stops at 3.
    while (start <= text.size()) {
        auto end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        if (auto role = Trimmed(text.substr(start, end - start)); !role.empty())
            Roles.push_back(std::move(role));
        start = end + 1;
    }
}

std::unique_ptr<TPartner> TPartner::Clone() const {
    return std::make_unique<TPartner>(*this);
}

TDocPartner TPartner::ToDocPartner() const {
    TDocPartner partner;
    partner.Id = Id;
    partner.PartnerName = PartnerName;
    partner.Address = Address;
    partner.Zip = Zip;
    partner.City = City;
    partner.Country = Country;
    partner.TaxId = TaxId;
    partner.BankAccount = BankAccount;
    return partner;
}

} // namespace vesk
