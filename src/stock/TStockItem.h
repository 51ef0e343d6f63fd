#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vesk {

class TDataset;
class TQuery;

/// A product with its prices, tax rates, stock, unit and bar codes, as one row of
/// `view_stock` shows it. Amounts are `Money` (four decimals); rates, quantities and
/// measures stay doubles.
///
/// The price properties depend on one another through their setters (a tax rate derives the
/// price with tax from the price without it), so a row is always mapped in one fixed order.
class TStockItem {
public:
    int Id = 0; ///< 0 or less: not saved yet (-1 for a copy made by `Use`)
    bool CopyToSlaveDb = false;
    int TypeId = 0;
    std::string TypeDescription;
    std::string TypeParams; ///< "BILL" marks bill-only products
    int PartnerId = 0;
    int ManufacturerId = 0;
    std::string Description;
    std::string EAN;
    bool Active = false;
    bool IsService = false;
    int BillOfMaterials = 0; ///< document id of the bill of materials, 0 = none
    std::string Location;
    std::string ItemName;
    std::string PartnerItemId; ///< the supplier's product code
    std::string EM;
    double SellFactor = 0;
    std::string EM2;
    TDateTime EntryDate;
    double Stock = 0;
    double StockOptimal = 0;
    double StockMinimal = 0;
    double StockKonsigFrom = 0;
    double StockKonsigTo = 0;
    TDateTime LastChangeDate;
    std::string Picture; ///< image bytes; never filled from a row
    std::string Param1;
    std::string Param2;
    std::string Param3;
    std::string Param4;
    std::string Param5;
    std::string Param6;

    // Prices: set through the setters below, which round to four decimals (ties to even).
    [[nodiscard]] Money PriceRetail() const { return priceRetail_; }
    /// Also recomputes the margin when the purchase price without tax is positive.
    void SetPriceRetail(double value);
    [[nodiscard]] Money PriceRetailWithTax() const { return priceRetailWithTax_; }
    void SetPriceRetailWithTax(double value);
    [[nodiscard]] Money PricePurchase() const { return pricePurchase_; }
    void SetPricePurchase(double value);
    Money PricePurchaseNoTax;
    /// Margin in percent over the purchase price without tax.
    [[nodiscard]] double Marza() const { return marza_; }
    [[nodiscard]] double TaxIn() const { return taxIn_; }
    /// Also derives the purchase price from the price without tax.
    void SetTaxIn(double value);
    [[nodiscard]] double Tax() const { return tax_; }
    /// Also derives the retail price with tax from the retail price.
    void SetTax(double value);
    std::string LotNumber;
    double DefaultRebate = 0;
    Money PricePurchaseOri;
    std::string IstatCode;
    int IstatCountryCreate = 0;
    int IstatCountryImport = 0;
    int IstatCountryExport = 0;
    double Weight = 0;
    double X = 0;
    double Y = 0;
    double Z = 0;
    double WeightPackPaper = 0;
    double WeightPackPlastic = 0;
    double WeightPackWood = 0;
    double WeightPackMetal = 0;
    double WeightPackGlass = 0;
    double WeightPackOther = 0;

    /// A new item from the current row of a `view_stock` result (or a dataset of one).
    [[nodiscard]] static std::unique_ptr<TStockItem> FromRow(const TQuery& row);
    [[nodiscard]] static std::unique_ptr<TStockItem> FromRow(const TDataset& row);

private:
    using TColumnText = std::function<std::string(std::string_view)>;
    [[nodiscard]] static std::unique_ptr<TStockItem> Map(const TColumnText& column);

    Money priceRetail_;
    Money priceRetailWithTax_;
    Money pricePurchase_;
    double marza_ = 0;
    double taxIn_ = 0;
    double tax_ = 0;
};

} // namespace vesk
