/*
 * Resolves a partner from a typed tax number by checking local partners first, then the company
 * register. Any partner that comes back without an id is saved and remembered as the last one
 * made. An empty field falls back to that remembered partner or the default one. The editor's OK
 * reuses or renames a stored partner or saves a new one. All data access goes through the services
 * interface.
 */
#include "sale/TPartnerEntry.h"

#include "log/Log.h"
#include "partners/TPartner.h"
#include "sale/IPartnerEntryServices.h"

#include <algorithm>
#include <cctype>

namespace vesk {
namespace {

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string RemoveAll(std::string text, const std::string& what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

} // namespace

TPartnerEntry::TPartnerEntry(IPartnerEntryServices& services)
    : services_(services) {}

std::string TPartnerEntry::ToggleSi(const std::string& text, bool down) {
    // Any "SI", wherever it stands, goes first: "SI123" gives "123" with the tile up and "SI123"
    // again with it down.
    const std::string without = RemoveAll(text, "SI");
    return down ? "SI" + without : without;
}

bool TPartnerEntry::SaveNew(TPartner& partner) {
    const int id = services_.Save(partner);
    // An id of 0 or below counts as failure; the partner keeps its id and the last partner id
    // stays as it was.
    if (id <= 0) {
        LogMessage(3, "(PartnerEntry) The partner " + partner.TaxId + " could not be saved");
        return false;
    }
    partner.Id = id;
    lastPartnerId_ = id;
    const std::string text = "Saved partner to DB: " + partner.TaxId + ". ID=" + std::to_string(id);
    LogMessage(2, text);
    services_.LogEvent(3, text, 1);
    return true;
}

std::unique_ptr<TPartner> TPartnerEntry::FromRegister(const std::string& typed) {
    LogMessage(2, "No local partner in DB for tax ID=\"" + typed + "\"");
    // The register is searched with every "SI" and space removed, "SI 123" becoming "123", while
    // the comparison below uses the typed text.
    const std::string number = RemoveAll(RemoveAll(typed, "SI"), " ");
    auto companies = services_.SearchRegister(number);
    if (companies.empty() || !companies.front())
        return nullptr;
    std::unique_ptr<TPartner> company = std::move(companies.front());
    const std::string registered = Upper(Trim(company->TaxId));
    // When the register writes the number differently from what was typed, a local partner stored
    // under the register's number is returned instead of the register's record.
    if (registered != Upper(Trim(typed))) {
        LogMessage(2, "Tax ID from the register \"" + registered + "\" differs from the typed \""
                          + typed + "\"");
        if (auto local = services_.LoadByTaxNumber(Trim(company->TaxId))) {
            LogMessage(2, "Local partner for the register's tax ID: " + local->PartnerName);
            return local;
        }
    }
    LogMessage(2, "Partner taken from the register: " + company->PartnerName + " (" + company->TaxId
                      + ")");
    return company;
}

std::unique_ptr<TPartner> TPartnerEntry::FindByTaxNumber(const std::string& typed) {
    const std::string number = Trim(typed);
    if (number.empty())
        return ForEmptyField();
    std::unique_ptr<TPartner> partner = services_.LoadByTaxNumber(number);
    if (!partner)
        partner = FromRegister(number);
    // Only a partner without an id is saved, which covers the register's record; a failed save
    // turns the whole lookup into null.
    if (partner && partner->Id == 0 && !SaveNew(*partner))
        return nullptr;
    return partner;
}

std::unique_ptr<TPartner> TPartnerEntry::ForEmptyField() {
    if (lastPartnerId_ >= 1)
        return services_.Load(lastPartnerId_);
    return services_.Load(services_.DefaultPartnerId());
}

std::unique_ptr<TPartner> TPartnerEntry::SaveEdited(const TPartnerEditRow& row) {
    const std::string taxId = Trim(row.TaxId);
    if (!taxId.empty()) {
        if (auto stored = services_.LoadByTaxNumber(taxId); stored && stored->Id > 0) {
            // Same name: returned as stored, with no save.
            if (stored->PartnerName == row.Name)
                return stored;
            stored->PartnerName = row.Name;
            if (services_.Save(*stored) <= 0)
                return nullptr;
            return stored;
        }
    }
    auto partner = services_.NewPartner(row.CountryCode);
    if (!partner)
        return nullptr;
    // Cleared whatever NewPartner filled in; a positive id comes only from the save below. The
    // last partner id is left unchanged here.
    partner->Id = 0;
    partner->TaxId = taxId;
    partner->PartnerName = row.Name;
    // The zip text is taken only together with its id.
    if (!row.ZipId.empty()) {
        partner->ZipId = row.ZipId;
        partner->Zip = row.Zip;
    }
    const int id = services_.Save(*partner);
    if (id <= 0)
        return nullptr;
    partner->Id = id;
    return partner;
}

} // namespace vesk
