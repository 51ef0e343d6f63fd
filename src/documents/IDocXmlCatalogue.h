#pragma once

#include <optional>
#include <string>

namespace vesk {

/// The product fields the document XML form writes, and that an imported item takes over.
struct TDocXmlProduct {
    int Id = 0;
    std::string EAN;
    std::string ItemName;
    int TypeId = 0;
    std::string TypeDescription;
    std::string EM;
    std::string LotNumber;
    std::string PartnerItemId;
    std::string Param1, Param2, Param3, Param4, Param5, Param6;
    bool IsService = false;
    int BillOfMaterials = 0;
};

/// The partner fields the document XML form writes.
struct TDocXmlPartner {
    std::string TaxId;
    std::string PartnerName;
    std::string Address;
    std::string Zip;
    std::string City;
    std::string Country;
    std::string CountryISO;
    std::string CountryCode;
    std::string Tel1;
    std::string Tel2;
    std::string Mobile;
    std::string Fax;
    std::string Email;
    std::string BankAccount;
    std::string BankBIC;
    std::string BankName;
    std::string Notes;
};

/// Where the XML form finds products and partners. Products and partners belong to the
/// stock and partner subsystems, which sit above documents; the application hands in an
/// adapter over their managers.
class IDocXmlCatalogue {
public:
    virtual ~IDocXmlCatalogue() = default;
    /// None when there is no product with that id.
    [[nodiscard]] virtual std::optional<TDocXmlProduct> Product(int productId) = 0;
    /// The product that carries the bar code; none when no product does.
    [[nodiscard]] virtual std::optional<TDocXmlProduct> ProductByEan(const std::string& ean) = 0;
    /// None when there is no partner with that id.
    [[nodiscard]] virtual std::optional<TDocXmlPartner> Partner(int partnerId) = 0;
};

} // namespace vesk
