/*
 * Builds document items in three ways: empty, from stored values, or from a product snapshot. A
 * fourth path, Clone, copies an item by turning its fields back into stored values. Every
 * constructor takes its precision from the owning document, or -2 without one. Doubles become
 * Money with ties-to-even rounding. Because Clone goes through the loading constructor, a copy's
 * original and gross retail prices are derived again exactly as after a load.
 */
#include "documents/TDocItem.h"

#include "documents/TDocument.h"

namespace vesk {
namespace {

int PrecisionOf(const TDocument* owner) {
    return owner ? owner->Precision() : -2;
}

// Default-precision conversion where an exact half goes to the even neighbour.
Money ToMoney(double value) {
    return Money::FromDouble(value, RoundingMode::TiesToEven);
}

} // namespace

TDocItem::TDocItem(const TDocument* owner)
    : Precision(PrecisionOf(owner)) {}

TDocItem::TDocItem(const TDocument* owner, const TLoadedValues& values)
    : ItemIndex(values.Index)
    , ProductId(values.ProductId)
    , Description(values.Description)
    , PricePurchaseOriginal(ToMoney(values.PricePurchaseOriginal))
    , PricePurchase(ToMoney(values.PricePurchase))
    , PriceRetailOriginal(values.Discount == 100.0
                              ? Money()
                              : ToMoney(values.PriceRetail / (1.0 - values.Discount / 100.0)))
    , PriceRetail(values.PriceRetail)
    , PriceRetailWithTax(Money::FromDouble((values.Tax / 100.0 + 1.0) * values.PriceRetail, 4,
                                           RoundingMode::TiesToEven))
    , Tax(values.Tax)
    , Qty(values.Qty)
    , Discount(values.Discount)
    , IsService(values.IsService)
    , SerialNumber(values.SerialNumber)
    , Precision(PrecisionOf(owner))
    , BillOfMaterials(values.BillOfMaterials)
    , LotDate1(values.LotDate1)
    , LotDate2(values.LotDate2)
    , Rebate2(values.Rebate2)
    , Rebate3(values.Rebate3)
    , Rebate1(values.Rebate1)
    , PricePurchaseNoTax(ToMoney(values.PricePurchaseNoTax))
    , PricePurchaseNoTaxRebate(ToMoney(values.PricePurchaseNoTaxRebate))
    , PricePurchaseNoTaxRebateCost(ToMoney(values.PricePurchaseNoTaxRebateCost))
    , TaxIn(values.TaxIn) {}

TDocItem::TDocItem(const TDocument* owner, const std::optional<TDocItemProduct>& product,
                   double qty, double factor, double discount, const std::string& serialNumber,
                   TDateTime lotDate1, TDateTime lotDate2)
    : Precision(PrecisionOf(owner)) {
    // A product with id 0 or below counts as none, so the item becomes a free-text service with
    // all prices at their defaults.
    if (product && product->Id > 0) {
        ProductId = product->Id;
        Description = product->ItemName;
        PricePurchaseNoTax = product->PricePurchaseNoTax;
        PricePurchaseNoTaxRebate = product->PricePurchaseNoTax;
        PricePurchaseNoTaxRebateCost = product->PricePurchaseNoTax;
        PricePurchaseOriginal = product->PricePurchaseOriginal;
        PricePurchase = product->PricePurchase;
        PriceRetailOriginal = product->PriceRetail;
        // Only the net retail price is reduced: 100 at discount 10 gives 90, while the original
        // and gross prices stay the product's.
        PriceRetail = (1.0 - discount / 100.0) * product->PriceRetail.ToDouble();
        PriceRetailWithTax = product->PriceRetailWithTax;
        Tax = product->Tax;
        IsService = product->IsService;
        Product = product;
    } else {
        IsService = true;
    }
    Discount = discount;
    Qty = qty;
    Factor = factor;
    SerialNumber = serialNumber;
    LotDate1 = lotDate1;
    LotDate2 = lotDate2;
}

// Rebates compound rather than add: 10, 20 and 0 give 0.9 × 0.8 × 1 = 0.72, not 0.70.
double TDocItem::GetAllRebates() const {
    return (1.0 - Rebate1 / 100.0) * (1.0 - Rebate2 / 100.0) * (1.0 - Rebate3 / 100.0);
}

std::unique_ptr<TDocItem> TDocItem::Clone(const TDocument* owner) const {
    // Index, factor, product snapshot, retail tax and all sums are not carried over; the loading
    // constructor then derives the original and gross retail prices anew.
    TLoadedValues values;
    values.ProductId = ProductId;
    values.Description = Description;
    values.PricePurchaseNoTax = PricePurchaseNoTax.ToDouble();
    values.PricePurchaseNoTaxRebate = PricePurchaseNoTaxRebate.ToDouble();
    values.PricePurchaseNoTaxRebateCost = PricePurchaseNoTaxRebateCost.ToDouble();
    values.TaxIn = TaxIn;
    values.PricePurchaseOriginal = PricePurchaseOriginal.ToDouble();
    values.PricePurchase = PricePurchase.ToDouble();
    values.PriceRetail = PriceRetail;
    values.Tax = Tax;
    values.Qty = Qty;
    values.Discount = Discount;
    values.Rebate1 = Rebate1;
    values.Rebate2 = Rebate2;
    values.Rebate3 = Rebate3;
    values.IsService = IsService;
    values.SerialNumber = SerialNumber;
    values.LotDate1 = LotDate1;
    values.LotDate2 = LotDate2;
    values.BillOfMaterials = BillOfMaterials;
    auto clone = std::make_unique<TDocItem>(owner, values);
    clone->IsNew = true;
    return clone;
}

} // namespace vesk
