/*
 * Serves the document XML form's catalogue from the stock and partner managers. Each lookup loads
 * one record by id or EAN and copies the fields the form uses into a plain value. Invalid keys and
 * records that are not found both give nullopt, so the caller cannot tell them apart. No loaded
 * object is kept; every call loads again.
 */
#include "satellites/TDocXmlCatalogue.h"

#include "partners/TPartnerManager.h"
#include "stock/TStockItem.h"
#include "stock/TStockManager.h"

namespace vesk {
namespace {

// A null item, as from a failed load, gives nullopt. The item is read only while the pointer
// returned by the manager lives, within the calling expression.
std::optional<TDocXmlProduct> FromStockItem(const TStockItem* item) {
    if (!item)
        return std::nullopt;
    TDocXmlProduct product;
    product.Id = item->Id;
    product.EAN = item->EAN;
    product.ItemName = item->ItemName;
    product.TypeId = item->TypeId;
    product.TypeDescription = item->TypeDescription;
    product.EM = item->EM;
    product.LotNumber = item->LotNumber;
    product.PartnerItemId = item->PartnerItemId;
    product.Param1 = item->Param1;
    product.Param2 = item->Param2;
    product.Param3 = item->Param3;
    product.Param4 = item->Param4;
    product.Param5 = item->Param5;
    product.Param6 = item->Param6;
    product.IsService = item->IsService;
    product.BillOfMaterials = item->BillOfMaterials;
    return product;
}

} // namespace

TDocXmlCatalogue::TDocXmlCatalogue(TStockManager& stock, TPartnerManager& partners)
    : stock_(stock)
    , partners_(partners) {}

std::optional<TDocXmlProduct> TDocXmlCatalogue::Product(int productId) {
    // Ids below 1 are not looked up.
    if (productId < 1)
        return std::nullopt;
    return FromStockItem(stock_.Load(productId).get());
}

std::optional<TDocXmlProduct> TDocXmlCatalogue::ProductByEan(const std::string& ean) {
    // An empty EAN is not looked up.
    if (ean.empty())
        return std::nullopt;
    return FromStockItem(stock_.LoadEAN(ean, false).get());
}

std::optional<TDocXmlPartner> TDocXmlCatalogue::Partner(int partnerId) {
    // Ids of 0 or less skip the lookup and give nullopt, the same as an unknown partner.
    const auto found = partnerId > 0 ? partners_.Load(partnerId) : nullptr;
    if (!found)
        return std::nullopt;
    TDocXmlPartner partner;
    partner.TaxId = found->TaxId;
    partner.PartnerName = found->PartnerName;
    partner.Address = found->Address;
    partner.Zip = found->Zip;
    partner.City = found->City;
    partner.Country = found->Country;
    partner.CountryISO = found->CountryISO;
    partner.CountryCode = found->CountryCode;
    partner.Tel1 = found->Tel1;
    partner.Tel2 = found->Tel2;
    partner.Mobile = found->Mobile;
    partner.Fax = found->Fax;
    partner.Email = found->Email;
    partner.BankAccount = found->BankAccount;
    partner.BankBIC = found->BankBIC;
    partner.BankName = found->BankName;
    partner.Notes = found->Notes;
    return partner;
}

} // namespace vesk
