/*
 * Turns one result row, read column by column as text, into a TStockItem, and holds the price
 * setters that keep its prices consistent. The local helpers give 0 or an empty date for empty or
 * unreadable text. PricePurchaseNoTax feeds both SetPriceRetail's margin and SetTaxIn's purchase
 * price, and the retail price feeds SetTax, so Map calls them in a fixed order.
 */
#include "stock/TStockItem.h"

#include "data/SqlText.h"
#include "data/TDataset.h"
#include "data/TQuery.h"

#include <charconv>
#include <cstdlib>

namespace vesk {
namespace {

// Each Money value set in this file is rounded here.
Money R4(double value) {
    return Money::FromDouble(value);
}

// Empty text gives 0; otherwise strtod reads the longest numeric prefix, so "2.5 kg" gives 2.5 and
// text with no number gives 0.
double Number(const std::string& text) {
    if (text.empty())
        return 0;
    return std::strtod(text.c_str(), nullptr);
}

// from_chars leaves value untouched on failure, so empty text, a leading '+' or space, or an
// out-of-range number all give 0; it stops at the first non-digit, so "12.9" gives 12.
int Integer(const std::string& text) {
    int value = 0;
    const auto* first = text.data();
    std::from_chars(first, first + text.size(), value);
    return value;
}

// Empty text never reaches ParseSqlDateTime.
TDateTime DateTime(const std::string& text) {
    if (text.empty())
        return {};
    return TDateTime::FromLocalSeconds(ParseSqlDateTime(text));
}

} // namespace

// The margin uses the rounded retail price: a purchase price without tax of 10 and a retail price
// of 12 give (12 / 10 - 1) * 100 = 20. When that purchase price is 0 or negative, the previous
// margin stays, which avoids dividing by zero.
void TStockItem::SetPriceRetail(double value) {
    priceRetail_ = R4(value);
    if (PricePurchaseNoTax.IsPositive())
        marza_ = (priceRetail_.ToDouble() / PricePurchaseNoTax.ToDouble() - 1) * 100;
}

void TStockItem::SetPriceRetailWithTax(double value) {
    priceRetailWithTax_ = R4(value);
}

void TStockItem::SetPricePurchase(double value) {
    pricePurchase_ = R4(value);
}

void TStockItem::SetTaxIn(double value) {
    taxIn_ = value;
    pricePurchase_ = R4((value / 100 + 1) * PricePurchaseNoTax.ToDouble());
}

// A rate of 22 on a retail price of 12 gives 14.64. Map reads no price with tax from the row, so
// this is its only source there.
void TStockItem::SetTax(double value) {
    tax_ = value;
    priceRetailWithTax_ = R4((value / 100 + 1) * priceRetail_.ToDouble());
}

std::unique_ptr<TStockItem> TStockItem::FromRow(const TQuery& row) {
    return Map([&row](std::string_view name) { return row.AsText(name); });
}

std::unique_ptr<TStockItem> TStockItem::FromRow(const TDataset& row) {
    return Map([&row](std::string_view name) { return row.AsText(name); });
}

std::unique_ptr<TStockItem> TStockItem::Map(const TColumnText& column) {
    auto item = std::make_unique<TStockItem>();
    // The order matters: the purchase price is set before the input tax rate replaces it by
    // the value derived from the price without tax, and the retail price before the output
    // tax rate derives the price with tax from it.
    item->Id = Integer(column("ID"));
    item->Active = IsOne(column("IS_ACTIVE"));
    item->ManufacturerId = Integer(column("MANUFACTURER_ID"));
    item->PartnerId = Integer(column("PARTNER_ID"));
    item->PartnerItemId = column("PARTNER_PROD_ID");
    item->TypeId = Integer(column("TYPE_ID"));
    item->TypeDescription = column("TYPE_DESCRIPTION");
    item->TypeParams = column("TYPE_PARAMS");
    item->ItemName = column("NAME");
    item->EAN = column("EAN");
    item->EM = column("EM");
    item->SellFactor = Number(column("SELL_FACTOR"));
    item->EM2 = column("EM2");
    item->IsService = IsOne(column("IS_SERVICE"));
    item->BillOfMaterials = Integer(column("BOM"));
    item->EntryDate = DateTime(column("DATE_ENTRY"));
    item->Description = column("DESCRIPTION");
    item->PricePurchaseNoTax = R4(Number(column("PRICE_PURCHASE_NOTAX")));
    item->SetPricePurchase(Number(column("PRICE_PURCHASE")));
    item->PricePurchaseOri = R4(Number(column("PRICE_PURCHASE_ORI")));
    item->SetTaxIn(Number(column("TAX_IN")));
    item->SetPriceRetail(Number(column("PRICE_RETAIL")));
    item->SetTax(Number(column("TAX")));
    item->DefaultRebate = R4(Number(column("DEFAULT_REBATE"))).ToDouble();
    item->Location = column("LOCATION");
    item->Param1 = column("PARAM1");
    item->Param2 = column("PARAM2");
    item->Param3 = column("PARAM3");
    item->Param4 = column("PARAM4");
    item->Param5 = column("PARAM5");
    item->Param6 = column("PARAM6");
    item->LotNumber = column("LOT_NUMBER");
    item->Stock = Number(column("STOCK"));
    item->StockMinimal = Number(column("STOCK_MIN"));
    item->StockOptimal = Number(column("STOCK_OPT"));
    item->StockKonsigFrom = Number(column("KONSIG_FROM"));
    item->StockKonsigTo = Number(column("KONSIG_TO"));
    item->IstatCode = column("ISTAT_CODE");
    item->IstatCountryCreate = Integer(column("COUNTRY_ORIGIN"));
    item->Weight = Number(column("WEIGHT"));
    item->X = Number(column("X"));
    item->Y = Number(column("Y"));
    item->Z = Number(column("Z"));
    item->WeightPackPaper = Number(column("WEIGHT_PACK_PAPER"));
    item->WeightPackPlastic = Number(column("WEIGHT_PACK_PLASTIC"));
    item->WeightPackWood = Number(column("WEIGHT_PACK_WOOD"));
    item->WeightPackMetal = Number(column("WEIGHT_PACK_METAL"));
    item->WeightPackGlass = Number(column("WEIGHT_PACK_GLASS"));
    item->WeightPackOther = Number(column("WEIGHT_PACK_OTHER"));
    // Picture, LastChangeDate, CopyToSlaveDb, IstatCountryImport and IstatCountryExport are not
    // set here and keep their defaults.
    return item;
}

} // namespace vesk
