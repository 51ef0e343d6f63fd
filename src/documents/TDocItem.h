#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"
#include "documents/TDocItemProduct.h"

#include <memory>
#include <optional>
#include <string>

namespace vesk {

class TDocument;

/// One line of a document. Prices and sums are kept as computed by the document's totals
/// (`TDocument::RecalcDocValues`); setting a price stores it and nothing else.
class TDocItem {
public:
    /// The values an item is loaded with from storage.
    struct TLoadedValues {
        int Index = 0;
        int ProductId = 0;
        std::string Description;
        double PricePurchaseNoTax = 0;
        double PricePurchaseNoTaxRebate = 0;
        double PricePurchaseNoTaxRebateCost = 0;
        double TaxIn = 0;
        double PricePurchaseOriginal = 0;
        double PricePurchase = 0;
        double PriceRetail = 0; // net, after the item discount
        double Tax = 0;
        double Qty = 0;
        double Discount = 0;
        double Rebate1 = 0;
        double Rebate2 = 0;
        double Rebate3 = 0;
        bool IsService = false;
        std::string SerialNumber;
        TDateTime LotDate1;
        TDateTime LotDate2;
        int BillOfMaterials = 0;
    };

    /// An empty free-text item with the owner's precision (-2 without an owner).
    explicit TDocItem(const TDocument* owner = nullptr);

    /// An item as loaded from storage: the net price before the discount is derived back
    /// from the discount (0 at 100 %, where it cannot be), the price with VAT from the rate.
    TDocItem(const TDocument* owner, const TLoadedValues& values);

    /// An item of a product: prices, rate, text and service flag from the product snapshot
    /// (the net price reduced by the discount). Without a product (or one with id 0) the item
    /// is a free-text service with all prices 0.
    TDocItem(const TDocument* owner, const std::optional<TDocItemProduct>& product, double qty,
             double factor, double discount, const std::string& serialNumber = {},
             TDateTime lotDate1 = {}, TDateTime lotDate2 = {});

    /// (1 − Rebate1/100) × (1 − Rebate2/100) × (1 − Rebate3/100)
    [[nodiscard]] double GetAllRebates() const;

    /// A new item from this one's values as if loaded (index 0, factor 1, no product),
    /// marked new.
    [[nodiscard]] std::unique_ptr<TDocItem> Clone(const TDocument* owner) const;

    int ItemIndex = 0;
    int ProductId = 0;
    std::string Description;
    Money PricePurchaseOriginal;
    Money PricePurchase;
    Money PriceRetailOriginal;
    double PriceRetail = 0;
    Money PriceRetailTax;
    Money PriceRetailWithTax;
    double Rebate = 0;
    double Tax = 0;
    double Qty = 0;
    double Discount = 0;
    bool IsService = false;
    std::string SerialNumber;
    double Factor = 1;
    int Precision = -2;
    int BillOfMaterials = 0;
    TDateTime LotDate1;
    TDateTime LotDate2;
    double Rebate2 = 0;
    double Rebate3 = 0;
    double Rebate1 = 0;
    Money PricePurchaseNoTax;
    Money PricePurchaseRebates;
    Money PricePurchaseNoTaxRebate;
    Money PricePurchaseNoTaxRebateCost;
    double TaxIn = 0;
    bool IsNew = false;
    Money SumRetail;
    Money SumRetailTax;
    Money SumRetailWithTax;
    Money SumPurchase;
    Money SumPurchaseOriginal;
    Money SumPurchaseNoTax;
    Money SumPurchaseNoTaxRebates;
    Money SumPurchaseNoTaxRebateCost;
    Money SumRetailNoDiscount;
    Money SumRetailWithTaxNoDiscount;
    /// Product snapshot loaded with the item; none until someone loads it.
    std::optional<TDocItemProduct> Product;
};

} // namespace vesk
