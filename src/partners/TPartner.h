#pragma once

#include "data/TDateTime.h"
#include "documents/TDocPartner.h"

#include <memory>
#include <string>
#include <vector>

namespace vesk {

/// How documents reach the partner; stored as the integer in `COMM_TYPE`.
enum class TPartnerCommType { pctUnknown = 0, pctPaper = 1, pctEmail = 2, pctEracun = 3 };

/// Where a partner is, seen from the company's own country.
enum class TPartnerLocation { plSameCountry, plEurope, plWorld };

/// A business partner: customer, supplier, manufacturer, bank, employee or the company
/// itself. Field names follow the `partners` columns; `Zip`, `City` and the country fields
/// come from the postal code row through `view_partners` and are not stored.
class TPartner {
public:
    int Id = 0; ///< 0 for a partner never saved
    int PartnerParentId = 0;
    std::string IdExtraLink;
    bool Active = false; ///< `New` of the manager makes new partners active
    std::string PartnerName;
    std::string Email;
    std::vector<std::string> Roles; ///< names from the partner type table
    std::string PartnerGroup;
    std::string TaxId;
    bool TaxListed = false;
    std::string SocialId;
    std::string Zip;
    std::string ZipId; ///< id of the postal code row
    std::string IdAccounting;
    std::string Tel1;
    std::string Tel2;
    std::string Mobile;
    std::string Fax;
    std::string Web;
    std::string Address;
    std::string City;
    std::string Country;
    std::string CountryISO; ///< three digits with leading zeros
    bool CountryEu = false;
    std::string CountryCode; ///< two letters
    std::string BankAccount;
    std::string BankBIC;
    std::string AgentBIC;
    std::string BankName;
    std::vector<std::string> ExtraBankAccounts; ///< not stored
    std::string Chairman;
    float DefaultRebate = 0;
    float Discount1 = 0;
    float Discount2 = 0;
    float Discount3 = 0;
    float Discount4 = 0;
    int DefaultPaymentDelay = 0;
    std::string DeliveryAddress;
    TDateTime WorkStart; ///< not stored
    TDateTime WorkEnd;   ///< not stored
    std::string Param1;
    std::string Param2;
    std::string Param3;
    std::string Param4;
    std::string Param5;
    std::string Param6;
    TDateTime EntryDate;
    std::string UserOwner;
    bool BadPayer = false; ///< set by the company register search, not stored
    std::string Notes;
    TPartnerCommType CommType = TPartnerCommType::pctPaper;

    /// Address, city and country joined with ", ".
    [[nodiscard]] std::string FullAddress() const;
    /// The first non-empty trimmed phone: the mobile first when asked, then Tel1, Tel2, Mobile.
    [[nodiscard]] std::string GetFirstPhone(bool mobileFirst) const;
    [[nodiscard]] bool HasRole(const std::string& roleName) const;
    /// `Roles` joined with commas, as `PARTNER_GROUP` stores them.
    [[nodiscard]] std::string RolesText() const;
    /// Replaces `Roles` with the comma-separated names of `text` (blanks trimmed, empties
    /// dropped).
    void SetRolesText(const std::string& text);
    [[nodiscard]] std::unique_ptr<TPartner> Clone() const;
    /// The fields a document carries of its partner.
    [[nodiscard]] TDocPartner ToDocPartner() const;
};

} // namespace vesk
