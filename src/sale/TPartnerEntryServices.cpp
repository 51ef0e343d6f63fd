/*
 * Implements the partner entry's services over the till's managers, with each method guarding the
 * manager it needs. Without that manager, loads give null, lists give empty vectors, saves give 0
 * and events are skipped. Lookups also return null for an id of 0 or below or an empty tax number,
 * so a default partner id of 0 loads nobody.
 */
#include "sale/TPartnerEntryServices.h"

#include "data/TAppTable.h"
#include "data/TTableManager.h"
#include "documents/TDocManager.h"
#include "log/Log.h"
#include "partners/TPartner.h"
#include "partners/TPartnerManager.h"
#include "partners/TRegisterLookup.h"

#include <algorithm>
#include <cctype>

namespace vesk {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

TPartnerEntryServices::TPartnerEntryServices(TParts parts)
    : parts_(std::move(parts)) {}

std::unique_ptr<TPartner> TPartnerEntryServices::Load(int id) {
    if (id <= 0 || !parts_.Partners)
        return nullptr;
    return parts_.Partners->Load(id);
}

std::unique_ptr<TPartner> TPartnerEntryServices::LoadByTaxNumber(const std::string& taxId) {
    if (taxId.empty() || !parts_.Partners)
        return nullptr;
    return parts_.Partners->Load(taxId);
}

std::vector<std::unique_ptr<TPartner>>
TPartnerEntryServices::SearchRegister(const std::string& taxId) {
    if (!parts_.Register)
        return {};
    auto answer = parts_.Register->SearchCompanyRegister("DS", taxId);
    // A failure is logged but not passed on: the caller gets the answer's partner list either way.
    if (answer.Failed())
        LogMessage(3, "(PartnerEntry) The company register was not asked: " + answer.Error);
    return std::move(answer.Partners);
}

std::unique_ptr<TPartner> TPartnerEntryServices::NewPartner(const std::string& countryCode) {
    if (!parts_.Partners)
        return nullptr;
    // An empty code uses the manager's plain new partner, otherwise the one for that country.
    return countryCode.empty() ? parts_.Partners->New() : parts_.Partners->New(countryCode);
}

int TPartnerEntryServices::Save(TPartner& partner) {
    // 0 without a partner manager, the same value the entry treats as a failed save.
    return parts_.Partners ? parts_.Partners->Save(partner) : 0;
}

void TPartnerEntryServices::LogEvent(int eventId, const std::string& text, int eventType) {
    if (parts_.Tables)
        parts_.Tables->Log(parts_.Operator ? parts_.Operator() : std::string(), eventId, text,
                           parts_.ApplicationTitle, eventType);
}

int TPartnerEntryServices::DefaultPartnerId() {
    // The document manager's default partner wins whenever that manager is present.
    if (parts_.Documents)
        return parts_.Documents->DefaultPartnerId();
    // Without the document manager (tools that only know partners) the variable decides.
    const auto partner = parts_.Partners ? parts_.Partners->LoadDefaultPartner() : nullptr;
    return partner ? partner->Id : 0;
}

std::vector<TPartnerListRow> TPartnerEntryServices::Partners(const std::string& filter,
                                                             const std::string& group) {
    std::vector<TPartnerListRow> rows;
    if (!parts_.Partners)
        return rows;
    // The group filter is applied only when a group is given.
    auto list = parts_.Partners->ViewGroup(filter, group, !group.empty(), true, true, 0);
    if (!list)
        return rows;
    for (list->First(); !list->Eof(); list->Next())
        rows.push_back({static_cast<int>(list->AsInt64("ID")), list->AsText("NAME")});
    return rows;
}

std::vector<TCountryRow> TPartnerEntryServices::Countries() {
    std::vector<TCountryRow> rows;
    if (!parts_.Tables)
        return rows;
    auto list = parts_.Tables->Load_2(TAppTableType::ttCountries, "", "NAME", false);
    if (!list)
        return rows;
    const auto id = list->FindColumn("ID");
    const auto name = list->FindColumn("NAME");
    const auto code = list->FindColumn("CODE_TEXT");
    // A missing ID, NAME or CODE_TEXT column yields no countries at all rather than partial rows.
    if (!id || !name || !code)
        return rows;
    for (std::size_t row = 0; row < list->RowCount(); ++row) {
        rows.push_back({static_cast<int>(list->At(row, *id).AsInt64()),
                        list->At(row, *name).AsText(), list->At(row, *code).AsText()});
    }
    // Stable and case-insensitive byte by byte: "austria" and "Austria" compare equal and keep the
    // table's order.
    std::stable_sort(rows.begin(), rows.end(), [](const TCountryRow& a, const TCountryRow& b) {
        return Lower(a.Name) < Lower(b.Name);
    });
    return rows;
}

std::vector<TZipRow> TPartnerEntryServices::Zips(int countryId) {
    std::vector<TZipRow> rows;
    if (!parts_.Tables)
        return rows;
    auto list =
        parts_.Tables->Load(TAppTableType::ttZip, "COUNTRY_ID", "ZIP", std::to_string(countryId));
    if (!list)
        return rows;
    for (list->First(); !list->Eof(); list->Next())
        rows.push_back({list->AsText("ID"), list->AsText("ZIP"), list->AsText("CITY")});
    return rows;
}

} // namespace vesk
