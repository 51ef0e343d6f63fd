#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vesk {

class TPartner;

/// A row of the partner list.
struct TPartnerListRow {
    int Id = 0;
    std::string Name;
};

/// A country of the partner editor's choice.
struct TCountryRow {
    int Id = 0;
    std::string Name;
    std::string Code; ///< two letters
};

/// A postal code of one country.
struct TZipRow {
    std::string Id;
    std::string Zip;
    std::string City;
};

/// What the partner entry (tax-number pad, partner list, partner editor) may ask of the
/// till. Partners come back owned by the caller; none (null / empty) when nothing matched or
/// a read failed.
class IPartnerEntryServices {
public:
    virtual ~IPartnerEntryServices() = default;

    [[nodiscard]] virtual std::unique_ptr<TPartner> Load(int id) = 0;
    /// The stored partner with exactly this tax number.
    [[nodiscard]] virtual std::unique_ptr<TPartner> LoadByTaxNumber(const std::string& taxId) = 0;
    /// Companies of the register search by tax number, new and unsaved; empty when none,
    /// when the register is not configured or cannot be reached (logged).
    [[nodiscard]] virtual std::vector<std::unique_ptr<TPartner>>
    SearchRegister(const std::string& taxId) = 0;
    /// A new partner with the defaults of new partners, in the country `countryCode`.
    [[nodiscard]] virtual std::unique_ptr<TPartner> NewPartner(const std::string& countryCode) = 0;
    /// Stores the partner; its id, 0 when it was not stored.
    [[nodiscard]] virtual int Save(TPartner& partner) = 0;
    /// A row of the business event log in the till's name.
    virtual void LogEvent(int eventId, const std::string& text, int eventType) = 0;
    [[nodiscard]] virtual int DefaultPartnerId() = 0;
    /// The partner group of bills (`BillPartGroup`); empty for every group.
    [[nodiscard]] virtual std::string BillPartnerGroup() = 0;
    /// Active partners of `group` (every group when empty) with `filter` in any column.
    [[nodiscard]] virtual std::vector<TPartnerListRow> Partners(const std::string& filter,
                                                                const std::string& group) = 0;
    /// The countries, by name without regard to case.
    [[nodiscard]] virtual std::vector<TCountryRow> Countries() = 0;
    [[nodiscard]] virtual std::vector<TZipRow> Zips(int countryId) = 0;
};

} // namespace vesk
