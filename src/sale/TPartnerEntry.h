#pragma once

// The rules of the partner entry: who the tax-number pad finds (locally, then in the
// company register, saving what the register gave), what OK with an empty field means, the
// "SI" tile, and what the partner editor stores.

#include <memory>
#include <string>

namespace vesk {

class IPartnerEntryServices;
class TPartner;

/// The partner editor's row as the operator left it.
struct TPartnerEditRow {
    std::string TaxId;
    std::string Name;
    std::string CountryCode; ///< two letters; empty keeps the defaults of new partners
    std::string ZipId;
    std::string Zip;
};

class TPartnerEntry {
public:
    /// `services` is not owned and outlives the entry.
    explicit TPartnerEntry(IPartnerEntryServices& services);

    /// The "SI" tile: every "SI" removed, and with the tile down one in front.
    [[nodiscard]] static std::string ToggleSi(const std::string& text, bool down);

    /// OK with a typed number: a local partner, else the register's first company (or the
    /// local partner with the register's number), saved when it is new. Null when nobody
    /// knows the number or the new partner could not be saved.
    [[nodiscard]] std::unique_ptr<TPartner> FindByTaxNumber(const std::string& typed);
    /// OK with an empty field: the partner last made here, else the default partner.
    [[nodiscard]] std::unique_ptr<TPartner> ForEmptyField();

    /// The partner editor's OK. A known tax number keeps that partner (renamed and saved
    /// only when the name changed); an unknown or empty one saves a new partner. Null when a
    /// needed save failed.
    [[nodiscard]] std::unique_ptr<TPartner> SaveEdited(const TPartnerEditRow& row);

    /// The partner just made through the editor; 0 when none since the last reset.
    [[nodiscard]] int LastPartnerId() const { return lastPartnerId_; }
    void SetLastPartnerId(int id) { lastPartnerId_ = id; }

private:
    [[nodiscard]] std::unique_ptr<TPartner> FromRegister(const std::string& typed);
    [[nodiscard]] bool SaveNew(TPartner& partner);

    IPartnerEntryServices& services_;
    int lastPartnerId_ = 0;
};

} // namespace vesk
