/*
 * Keeps the behaviour of a document: upkeep of its item list and named parameters, payment
 * references, and above all the recalculation of prices and totals. RecalcDocValues runs a fixed
 * sequence. RecalcItemPrices sets unit prices from the type flags, ComputeCostsRatio finds the
 * extra-cost ratio, RecalcItemSums derives each item's sums, SumDocumentTotals adds them into the
 * header totals, and RecalcTaxTotals builds the per-rate Taxes and TaxesReverse lists. The steps
 * share the header fields, the flags in properties_ and precision_, which SetDocumentProperties
 * sets to -2 or -6 and ComputeCostsRatio may raise to -6.
 */
#include "documents/TDocument.h"

#include "data/RoundingMode.h"
#include "documents/TPaymentReference.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace vesk {
namespace {

constexpr RoundingMode kEven = RoundingMode::TiesToEven;
constexpr RoundingMode kHalfUp = RoundingMode::TiesAwayFromZero;

// A double result stored in a Money field: × 10000, ties to even.
Money ToMoney(double value) {
    return Money::FromDouble(value, kEven);
}

// Money values are rounded exactly; a tie of the stored amount is a real tie.
Money RoundMoney(Money value, int decimals, RoundingMode mode) {
    // Money keeps four decimals, so a request for 4 or more returns the value unchanged. With high
    // precision, -precision_ is 6, so nothing is rounded.
    return decimals >= 4 ? value : value.Round(decimals, mode);
}

bool RateMatches(double itemRate, double rate) {
    // A rate of 0 or below selects every item. Any other rate must equal the item's rate exactly
    // as a double.
    return rate <= 0 || itemRate == rate;
}

int ParseIntegerOrZero(const std::string& text) {
    int value = 0;
    const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, trailing characters ("3x") and values outside the int range all give 0. A
    // leading "-" parses as a negative number.
    return error == std::errc() && last == text.data() + text.size() ? value : 0;
}

} // namespace

// --- fields with side effects ----------------------------------------------------------

void TDocument::SetDateDocument(TDateTime date) {
    dateDocument_ = date;
    // The three dates only move forward: a later date is never pulled back to match an earlier
    // document date.
    for (TDateTime* later : {&DateExpire, &DateDelivery, &DatePayed}) {
        if (*later < date) {
            *later = date;
        }
    }
}

std::unique_ptr<TDocument> TDocument::Clone() const {
    auto copy = std::make_unique<TDocument>();
    // The copy operations of TDocument are deleted, so only the TDocumentFields part is assigned
    // here. The private members are then copied one by one below.
    static_cast<TDocumentFields&>(*copy) = *this;
    copy->docId_ = docId_;
    copy->dateDocument_ = dateDocument_;
    // The type and every item are deep-copied, so the clone shares no owned objects with this
    // document.
    copy->docType_ = docType_ ? std::make_unique<TDocType>(*docType_) : nullptr;
    copy->properties_ = properties_;
    copy->precision_ = precision_;
    copy->specification_.reserve(specification_.size());
    for (const auto& item : specification_)
        copy->specification_.push_back(std::make_unique<TDocItem>(*item));
    return copy;
}

void TDocument::SetDocType(std::unique_ptr<TDocType> docType) {
    // Passing the pointer the document already owns must not reset docType_, because that would
    // destroy the object the parameter points to. Releasing the parameter keeps a single owner,
    // and the flags are not derived again.
    if (docType.get() == docType_.get()) {
        docType.release(); // the same object again: keep it
        return;
    }
    docType_ = std::move(docType);
    // Without a type, the empty text gives no flags and a precision of -2.
    SetDocumentProperties(docType_ ? docType_->PropertyText() : std::string());
}

void TDocument::SetDocumentProperties(const std::string& propertyText) {
    properties_ = TDocumentProperties::FromText(propertyText);
    precision_ = properties_.Has(TDocumentProperty::dpHighPrecision) ? -6 : -2;
}

// --- computed values -------------------------------------------------------------------

std::string TDocument::DocUniqId() const {
    return DocUniqId(BusinessYear, DocTypeId(), docId_);
}

std::string TDocument::DocUniqId(const std::string& businessYear, int typeId, int number) {
    return businessYear + "-" + TPaymentReference::Pad(typeId, 2) + "-"
           + TPaymentReference::Pad(number, 5);
}

bool TDocument::IsKonsig() const {
    return Has(TDocumentProperty::dpKonsigFromPartner) || Has(TDocumentProperty::dpKonsigToPartner)
           || Has(TDocumentProperty::dpUpdateKonsigStocks);
}

std::string TDocument::Call00() const {
    return TPaymentReference::Call00(DocUniqId());
}

std::string TDocument::Call00Pantheon() const {
    return TPaymentReference::Call00Pantheon(BusinessYear, DocTypeId(), docId_);
}

std::optional<std::string> TDocument::Call01() const {
    return TPaymentReference::Call01(BusinessYear, DocTypeId(), docId_);
}

std::optional<std::string> TDocument::Call12() const {
    return TPaymentReference::Call12(BusinessYear, DocTypeId(), docId_);
}

Money TDocument::AllExtraCosts() const {
    return ExtraTransport + ExtraCustoms + ExtraStock + ExtraOther;
}

Money TDocument::AllExtraCostsNoTax() const {
    return ExtraTransportNoTax + ExtraCustomsNoTax + ExtraStockNoTax + ExtraOtherNoTax;
}

Money TDocument::DuePaymentValue() const {
    const bool input = docType_ && docType_->DocStockType == TDocumentType::dtInput;
    const bool increase = docType_ && docType_->StockInfluence == TDocStockInfluence::dsiIncrease;
    // Input types start from the negated purchase total and other types from the retail total with
    // tax, and a stock increase flips the sign. With no type both tests are false, so the result
    // is ValueRetailWithTax.
    const Money value = input ? -ValuePurchase : ValueRetailWithTax;
    return increase ? -value : value;
}

Money TDocument::DuePayment() const {
    const bool input = docType_ && docType_->DocStockType == TDocumentType::dtInput;
    const bool increase = docType_ && docType_->StockInfluence == TDocStockInfluence::dsiIncrease;
    // The payment is negated only for a non-input type that increases stock, matching the sign
    // flip in DuePaymentValue for that case. For example, retail 122 with 22 paid gives -(122 -
    // 22) = -100.
    const Money payed = !input && increase ? -ValuePayed : ValuePayed;
    return DuePaymentValue() - payed;
}

Money TDocument::DuePaymentTax() const {
    const Money due = DuePaymentValue();
    // A zero due amount would be a division by zero below.
    if (due.IsZero()) {
        return Money();
    }
    const bool input = docType_ && docType_->DocStockType == TDocumentType::dtInput;
    const Money tax = input ? ValueTaxPurchase : ValueTax;
    // The tax is scaled by the unpaid share of the due amount. With tax 22, 61 paid and 122 due,
    // the result is 22 × (1 − 0.5) = 11.
    return ToMoney(tax.ToDouble() * (1.0 - ValuePayed.ToDouble() / due.ToDouble()));
}

int TDocument::InstallmentCount() const {
    // A positive SEPA count wins. Otherwise INSTALLMENT_COUNT is used, and a negative or
    // unreadable value becomes 0.
    const int sepa = ParseIntegerOrZero(GetParam("SEPA_INSTALLMENT_COUNT"));
    if (sepa > 0) {
        return sepa;
    }
    return std::max(ParseIntegerOrZero(GetParam("INSTALLMENT_COUNT")), 0);
}

Money TDocument::ValueInstallment() const {
    const int count = InstallmentCount();
    if (count <= 0) {
        return ValueRetailWithTax;
    }
    // A count of 0 returns the whole value. For example, 100.00 over 3 gives 33.33, rounded to
    // cents with ties to even.
    return Money::FromDouble(ValueRetailWithTax.ToDouble() / count, 2, kEven);
}

namespace {

// Sums a per-item term over the selected items in Money and rounds to cents at the end.
template <typename Select, typename Term>
Money SumItems(const std::vector<std::unique_ptr<TDocItem>>& items, Select select, Term term) {
    Money sum;
    for (const auto& item : items) {
        if (select(*item)) {
            sum += term(*item);
        }
    }
    // Each term keeps four decimals and only the sum is rounded to cents, so the rounding is not
    // repeated per item.
    return sum.Round(2, kEven);
}

bool IsGoods(const TDocItem& item) {
    return !item.IsService;
}
bool IsService(const TDocItem& item) {
    return item.IsService;
}

} // namespace

Money TDocument::ValuePurchaseMaterials() const {
    return SumItems(specification_, IsGoods, [](const TDocItem& item) {
        // Goods count Qty only, without Factor, at the purchase price after rebates and costs.
        return ToMoney(item.PricePurchaseNoTaxRebateCost.ToDouble() * item.Qty);
    });
}

Money TDocument::ValueRetailMaterials() const {
    const double discount = DiscountExtra.ToDouble() / 100.0;
    return SumItems(specification_, IsGoods, [discount](const TDocItem& item) {
        // DiscountExtra is a percentage, so 10 gives a factor of 0.9. With a price of 12.5 and a
        // quantity of 2, the term is 22.5.
        return ToMoney((1.0 - discount) * item.PriceRetail * item.Qty);
    });
}

Money TDocument::ValueRetailServices() const {
    // Services take their stored SumRetail as it is; the extra document discount is not applied
    // here.
    return SumItems(specification_, IsService, [](const TDocItem& item) { return item.SumRetail; });
}

Money TDocument::ValueRetailWithTaxMaterials() const {
    return SumItems(specification_, IsGoods,
                    [](const TDocItem& item) { return item.SumRetailWithTax; });
}

Money TDocument::ValueRetailWithTaxServices() const {
    return SumItems(specification_, IsService,
                    [](const TDocItem& item) { return item.SumRetailWithTax; });
}

Money TDocument::ValueTaxMaterials() const {
    return SumItems(specification_, IsGoods,
                    [](const TDocItem& item) { return item.SumRetailTax; });
}

Money TDocument::GetDocBaseMaterials(double rate) const {
    const double discount = DiscountExtra.ToDouble() / 100.0;
    return SumItems(
        specification_,
        [rate](const TDocItem& item) { return IsGoods(item) && RateMatches(item.Tax, rate); },
        [discount](const TDocItem& item) {
            return ToMoney((1.0 - discount) * item.PriceRetail * item.Qty);
        });
}

Money TDocument::GetDocBaseServices(double rate) const {
    const double discount = DiscountExtra.ToDouble() / 100.0;
    return SumItems(
        specification_,
        [rate](const TDocItem& item) { return IsService(item) && RateMatches(item.Tax, rate); },
        [discount](const TDocItem& item) {
            // Service bases multiply by Factor as well, while the goods base above uses Qty alone.
            return ToMoney((1.0 - discount) * item.PriceRetail * item.Qty * item.Factor);
        });
}

Money TDocument::GetDocTaxMaterials(double rate) const {
    const double discount = DiscountExtra.ToDouble() / 100.0;
    return SumItems(
        specification_,
        [rate](const TDocItem& item) { return IsGoods(item) && RateMatches(item.Tax, rate); },
        [discount](const TDocItem& item) {
            // The tax is taken per unit from PriceRetailTax, which RecalcItemPrices rounds to the
            // document precision.
            return ToMoney((1.0 - discount) * item.PriceRetailTax.ToDouble() * item.Qty);
        });
}

Money TDocument::GetDocTaxServices(double rate) const {
    const double discount = DiscountExtra.ToDouble() / 100.0;
    return SumItems(
        specification_,
        [rate](const TDocItem& item) { return IsService(item) && RateMatches(item.Tax, rate); },
        [discount](const TDocItem& item) {
            return ToMoney((1.0 - discount) * item.PriceRetailTax.ToDouble() * item.Qty);
        });
}

// --- totals ----------------------------------------------------------------------------

double TDocument::Round(double value) const {
    // -precision_ is 2 or 6 decimals, so Round(12.3456) is 12.35 at the default precision.
    return RoundDecimals(value, -precision_, kEven);
}

void TDocument::ResetDocValues() {
    // Only the nine header totals are cleared; Taxes, TaxesReverse, ValuePayed and the extra costs
    // keep their values.
    ValuePurchaseNoTax = Money();
    ValuePurchase = Money();
    ValueTaxPurchase = Money();
    ValueRetailNoDiscount = Money();
    ValueRetail = Money();
    ValueRetailWithTaxNoDiscount = Money();
    ValueRetailWithTax = Money();
    ValueTax = Money();
    ValuePurchaseNoTaxCosts = Money();
}

void TDocument::SetDocumentValues(double purchaseNoTax, double purchase, double retailNoDiscount,
                                  double retail, double retailWithTax, double tax) {
    // Each value is rounded to the document precision before it is stored in Money. The
    // cost-inclusive net purchase starts equal to the net purchase.
    ValuePurchaseNoTax = ToMoney(Round(purchaseNoTax));
    ValuePurchaseNoTaxCosts = ValuePurchaseNoTax;
    ValuePurchase = ToMoney(Round(purchase));
    // The header load passes the stored net total here; nothing reads it back for a
    // document without items, so it is kept as given.
    ValueRetailNoDiscount = ToMoney(Round(retailNoDiscount));
    ValueRetail = ToMoney(Round(retail));
    ValueRetailWithTax = ToMoney(Round(retailWithTax));
    ValueTax = ToMoney(Round(tax));
}

void TDocument::RecalcDocValues() {
    // With no items there is nothing to sum, so the totals set by SetDocumentValues or a previous
    // recalculation remain.
    if (specification_.empty()) {
        return;
    }
    const bool reverseCharge = IsReverseCharge();
    // The order of the steps matters. The ratio reads the prices just set, the item sums read
    // CostsRatio, the totals read the item sums, and the reverse-charge override must come after
    // SumDocumentTotals, which would otherwise put the tax back in.
    RecalcItemPrices();
    CostsRatio = ComputeCostsRatio();
    RecalcItemSums(reverseCharge);
    SumDocumentTotals();
    if (reverseCharge) {
        ValueRetailWithTax = ValueRetail;
        ValueTax = Money();
    }
    // When the document calculates from tax, RecalcTaxTotals replaces ValueRetail,
    // ValueRetailWithTax and ValueTax with sums of the rounded per-rate amounts.
    RecalcTaxTotals(reverseCharge);
}

void TDocument::RecalcItemPrices() {
    const bool highPrecision = Has(TDocumentProperty::dpHighPrecision);
    for (auto& item : specification_) {
        // The continue skips all price work below, so the prices of a reminder's items are left as
        // they are.
        if (Has(TDocumentProperty::dpWarning)) {
            // A payment reminder lists each invoice once, whatever was entered.
            item->Qty = 1;
            continue;
        }
        if (Has(TDocumentProperty::dpRetailIsPurchase)) {
            item->PriceRetail = item->PricePurchaseNoTaxRebateCost.ToDouble();
        }
        // This runs after the retail-from-purchase step, so when both flags are set the purchase
        // prices become the retail price just copied in. PriceRetailWithTax still holds its value
        // from before this pass, because it is only recomputed further down.
        if (Has(TDocumentProperty::dpPurchaseIsRetail)) {
            const Money retail = ToMoney(item->PriceRetail);
            item->PricePurchaseNoTax = retail;
            item->PricePurchaseNoTaxRebate = retail;
            item->PricePurchaseNoTaxRebateCost = retail;
            item->PricePurchase = item->PriceRetailWithTax;
            item->PricePurchaseOriginal = item->PriceRetailWithTax;
        }
        // At high precision, RoundMoney gets 6 decimals and returns the original price unchanged;
        // otherwise the price is rounded to cents.
        item->PricePurchase =
            RoundMoney(item->PricePurchaseOriginal, highPrecision ? -precision_ : 2, kEven);
        item->PriceRetail = RoundDecimals(item->PriceRetail, 4, kEven);
        // The tax comes from the rounded price, but the gross comes from the unrounded one. For
        // 12.3456 at 22 %, the tax is 0.22 × 12.35 = 2.717, stored as 2.72, and the gross is
        // 15.061632, stored as 15.06, so 12.35 + 2.72 is not 15.06.
        item->PriceRetailTax = ToMoney(Round(Round(item->PriceRetail) * item->Tax / 100.0));
        item->PriceRetailWithTax = ToMoney(Round((item->Tax / 100.0 + 1.0) * item->PriceRetail));
    }
}

double TDocument::ComputeCostsRatio() {
    // Without extra costs the ratio is 1, and precision_ is left as it is.
    if (AllExtraCosts().IsZero()) {
        return 1.0;
    }
    Money base;
    for (const auto& item : specification_) {
        const double quantity = item->Qty * item->Factor;
        // The base is each item's net purchase value after GetAllRebates, over Qty × Factor, added
        // in Money.
        base += ToMoney(item->GetAllRebates() * item->PricePurchaseNoTax.ToDouble() * quantity);
    }
    // A zero base would be a division by zero.
    if (base.IsZero()) {
        return 1.0;
    }
    // Spread costs need the finer prices for the rest of this document's life.
    precision_ = -6;
    // For example, a base of 1000 with 50 of extra costs without tax gives a ratio of 1.05.
    return (base + AllExtraCostsNoTax()).ToDouble() / base.ToDouble();
}

void TDocument::RecalcItemSums(bool reverseCharge) {
    const bool calcFromTax = IsCalcFromTax();
    // CostsRatio is computed for every type, but only goods receipts write it into the item cost
    // prices.
    const bool spreadsCosts = DocTypeId() == kGoodsReceiptTypeId;
    for (auto& itemPointer : specification_) {
        TDocItem& item = *itemPointer;
        const double quantity = item.Qty * item.Factor;
        const double taxFactor = item.Tax / 100.0 + 1.0;
        if (spreadsCosts) {
            // A rebated price of 10.00 with a ratio of 1.05 gives a cost price of 10.50, stored
            // with four decimals.
            item.PricePurchaseNoTaxRebateCost =
                Money::FromDouble(item.PricePurchaseNoTaxRebate.ToDouble() * CostsRatio, 4, kEven);
        }
        item.PricePurchase =
            ToMoney(item.PricePurchaseNoTaxRebateCost.ToDouble() * (1.0 + item.TaxIn / 100.0));
        item.SumPurchaseNoTax =
            Money::FromDouble(item.PricePurchaseNoTax.ToDouble() * quantity, 4, kEven);
        item.SumPurchaseNoTaxRebates =
            Money::FromDouble(item.GetAllRebates() * item.SumPurchaseNoTax.ToDouble(), 4, kEven);
        item.SumPurchaseNoTaxRebateCost =
            Money::FromDouble(item.PricePurchaseNoTaxRebate.ToDouble() * quantity, 4, kEven);
        item.SumPurchase = Money::FromDouble(item.PricePurchase.ToDouble() * quantity, 4, kEven);
        item.SumPurchaseOriginal =
            Money::FromDouble(item.PricePurchaseOriginal.ToDouble() * quantity, 2, kEven);
        // The rounding of the net sum depends on the case. For a price of 0.0625 and a quantity of
        // 2 (0.125): with no tax it is 0.12 (ties to even), when calculating from tax it is 0.13
        // (half up), and otherwise it is 0.1250, kept at four decimals for the VAT step.
        if (item.Tax == 0) {
            item.SumRetail = Money::FromDouble(item.PriceRetail * quantity, 2, kEven);
        } else if (calcFromTax) {
            item.SumRetail = Money::FromDouble(item.PriceRetail * quantity, 2, kHalfUp);
        } else {
            item.SumRetail = Money::FromDouble(item.PriceRetail * quantity, 4, kEven);
        }
        item.SumRetailWithTax =
            Money::FromDouble(taxFactor * item.SumRetail.ToDouble(), 2, kHalfUp);
        item.SumRetailNoDiscount =
            Money::FromDouble(item.PriceRetailOriginal.ToDouble() * quantity, 4, kEven);
        item.SumRetailWithTaxNoDiscount =
            Money::FromDouble(taxFactor * item.SumRetailNoDiscount.ToDouble(), 2, kEven);
        // Taking the tax as gross minus net keeps net + tax exactly equal to the rounded gross of
        // each taxed item.
        item.SumRetailTax = item.Tax != 0 ? item.SumRetailWithTax - item.SumRetail : Money();
        // Under reverse charge the items carry no VAT, so the gross values become the net values
        // and the unit price with VAT becomes the rounded net price.
        if (reverseCharge) {
            item.PriceRetailTax = Money();
            item.PriceRetailWithTax = ToMoney(Round(item.PriceRetail));
            item.SumRetailWithTax = item.SumRetail;
            item.SumRetailWithTaxNoDiscount = item.SumRetailNoDiscount;
        }
    }
}

void TDocument::SumDocumentTotals() {
    // The totals are cleared first, so every recalculation adds up from zero rather than adding
    // onto the previous totals.
    ResetDocValues();
    for (const auto& item : specification_) {
        ValuePurchaseNoTax += item->SumPurchaseNoTax;
        ValueRetailNoDiscount += item->SumRetailNoDiscount;
        ValueRetail += item->SumRetail;
        ValueRetailWithTaxNoDiscount += item->SumRetailWithTaxNoDiscount;
        ValueRetailWithTax += item->SumRetailWithTax;
        // Only taxed items add to ValueTax.
        if (item->Tax != 0) {
            ValueTax += item->SumRetailTax;
        }
        ValuePurchaseNoTaxCosts += item->SumPurchaseNoTaxRebateCost;
        // Each item's purchase value with input tax is rounded to cents before it is added to the
        // total.
        ValuePurchase += Money::FromDouble(
            (item->TaxIn / 100.0 + 1.0) * item->SumPurchaseNoTaxRebates.ToDouble(), 2, kEven);
    }
    // The extra costs are added with their tax to the purchase total only.
    ValuePurchase += AllExtraCosts();
    // The extra discount is applied to the summed totals. ValueRetail keeps four decimals, the
    // with-tax total and the tax get two, and the no-discount totals are left undiscounted.
    const double discount = 1.0 - DiscountExtra.ToDouble() / 100.0;
    ValueRetail = Money::FromDouble(ValueRetail.ToDouble() * discount, 4, kEven);
    ValueRetailWithTax = Money::FromDouble(ValueRetailWithTax.ToDouble() * discount, 2, kEven);
    ValueTax = Money::FromDouble(ValueTax.ToDouble() * discount, 2, kEven);
}

namespace {

void AddToTax(TDocTax& entry, double base, double vat) {
    entry.TaxBase += ToMoney(base);
    // TaxValue is a double and is added without conversion; the base and the sum go through
    // ToMoney.
    entry.TaxValue += vat;
    entry.SumValue += ToMoney(base + vat);
}

// Finds the rate by exact comparison and appends it when missing, so entries are in the order
// their rates first appear among the items.
std::size_t EnsureRate(std::vector<TDocTax>& taxes, double rate) {
    for (std::size_t i = 0; i < taxes.size(); ++i) {
        if (taxes[i].TaxRate == rate) {
            return i;
        }
    }
    taxes.emplace_back(rate, Money(), 0.0, Money());
    return taxes.size() - 1;
}

} // namespace

void TDocument::RecalcTaxTotals(bool reverseCharge) {
    const bool calcFromTax = IsCalcFromTax();
    Taxes.clear();
    TaxesReverse.clear();
    for (const auto& item : specification_) {
        (void)EnsureRate(Taxes, item->Tax);
        (void)EnsureRate(TaxesReverse, item->Tax);
    }
    if (calcFromTax) {
        // Tax-inclusive documents take their totals from the rounded per-rate amounts.
        ValueRetail = Money();
        ValueRetailWithTax = Money();
        ValueTax = Money();
    }
    const double discount = 1.0 - DiscountExtra.ToDouble() / 100.0;
    for (std::size_t entry = 0; entry < Taxes.size(); ++entry) {
        const double rate = Taxes[entry].TaxRate;
        double base = 0;
        double gross = 0;
        for (const auto& item : specification_) {
            if (item->Tax != rate) {
                continue;
            }
            if (rate == 0) {
                // At a zero rate the gross equals the net, so the gross item sum serves as the
                // base.
                base += item->SumRetailWithTax.ToDouble();
            } else if (calcFromTax) {
                // When calculating from tax, each item's net is rounded to cents half up before it
                // is added to the rate's base.
                base += item->SumRetail.Round(2, kHalfUp).ToDouble();
            } else {
                base += item->SumRetail.ToDouble();
            }
            gross += item->SumRetailWithTax.ToDouble();
        }
        // The extra discount is applied per rate before rounding. When calculating from tax, both
        // amounts are rounded to cents half up; otherwise the base keeps four decimals and the
        // gross is rounded to cents with ties to even.
        if (calcFromTax) {
            base = RoundDecimals(base * discount, 2, kHalfUp);
            gross = RoundDecimals(gross * discount, 2, kHalfUp);
        } else {
            base = RoundDecimals(base * discount, 4, kEven);
            gross = RoundDecimals(gross * discount, 2, kEven);
        }
        // A zero rate has no VAT, so the gross is forced to the base and the VAT below comes out
        // as 0.
        if (rate == 0) {
            gross = base;
        }
        double vat = gross - base;
        if (calcFromTax) {
            // These totals replace the ones SumDocumentTotals set, which were cleared above for
            // this case.
            ValueRetail += ToMoney(base);
            ValueRetailWithTax += ToMoney(gross);
            ValueTax += ToMoney(vat);
        } else {
            vat = RoundDecimals(gross - base, 4, kEven);
        }
        if (reverseCharge) {
            // Under reverse charge the VAT is computed as rate × base into TaxesReverse (22 % of
            // 100 gives 22), and the Taxes entries stay at zero.
            AddToTax(TaxesReverse[entry], base, RoundDecimals(rate / 100.0 * base, 4, kEven));
        } else {
            AddToTax(Taxes[entry], base, vat);
        }
    }
}

TDocTax TDocument::GetTax(double rate) const {
    // Searching from the end returns the last entry with that rate, while GetDocBaseValue and
    // GetDocTaxValue return the first.
    for (auto it = Taxes.rbegin(); it != Taxes.rend(); ++it) {
        if (it->TaxRate == rate) {
            return *it;
        }
    }
    return TDocTax();
}

Money TDocument::GetDocBaseValue(double rate) const {
    for (const auto& entry : Taxes) {
        if (entry.TaxRate == rate) {
            return entry.TaxBase;
        }
    }
    return Money();
}

double TDocument::GetDocTaxValue(double rate) const {
    for (const auto& entry : Taxes) {
        if (entry.TaxRate == rate) {
            return entry.TaxValue;
        }
    }
    return 0.0;
}

// --- items -----------------------------------------------------------------------------

void TDocument::SetSpecification(std::vector<std::unique_ptr<TDocItem>> items) {
    // The previous items are freed when the vector is replaced. The totals are not recomputed
    // until RecalcDocValues runs.
    specification_ = std::move(items);
}

std::vector<std::unique_ptr<TDocItem>> TDocument::TakeSpecification() {
    // std::exchange leaves the document with an empty list while the caller receives the items.
    return std::exchange(specification_, {});
}

void TDocument::ClearSpecifications() {
    while (!specification_.empty()) {
        specification_.pop_back();
    }
    // The tax lists are not cleared, only the header totals.
    ResetDocValues();
}

int TDocument::AddSpecification(std::unique_ptr<TDocItem> item) {
    // At high precision, RoundMoney gets 6 decimals, so the price is kept unchanged.
    item->PriceRetailWithTax = RoundMoney(item->PriceRetailWithTax, -precision_, kEven);
    specification_.push_back(std::move(item));
    const int count = static_cast<int>(specification_.size());
    // Appended items are numbered from 1 (the first gets 1), while Insert and Replace store the
    // 0-based position. No other items are renumbered in any of these operations.
    specification_.back()->ItemIndex = count;
    return count;
}

bool TDocument::InsertSpecification(std::size_t index, std::unique_ptr<TDocItem> item) {
    // An index equal to the item count appends the item. A null item is refused.
    if (index > specification_.size() || !item) {
        return false;
    }
    item->ItemIndex = static_cast<int>(index);
    specification_.insert(specification_.begin() + static_cast<std::ptrdiff_t>(index),
                          std::move(item));
    return true;
}

bool TDocument::ReplaceSpecification(std::size_t index, std::unique_ptr<TDocItem> item) {
    if (index >= specification_.size() || !item) {
        return false;
    }
    item->ItemIndex = static_cast<int>(index);
    specification_[index] = std::move(item);
    return true;
}

bool TDocument::DeleteSpecification(std::size_t index) {
    if (index >= specification_.size()) {
        return false;
    }
    // The remaining items keep their ItemIndex values.
    specification_.erase(specification_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

namespace {

template <typename Predicate>
TDocItem* FindFirst(const std::vector<std::unique_ptr<TDocItem>>& items, Predicate predicate) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const auto& item) { return predicate(*item); });
    // The pointer stays owned by the document and dangles once that item is removed or replaced.
    return found == items.end() ? nullptr : found->get();
}

} // namespace

TDocItem* TDocument::FindFirstSpecification(int productId) const {
    return FindFirst(specification_,
                     [productId](const TDocItem& item) { return item.ProductId == productId; });
}

TDocItem* TDocument::FindFirstSpecificationPrice(int productId, double priceRetail) const {
    return FindFirst(specification_, [=](const TDocItem& item) {
        // The prices are compared as doubles, exactly.
        return item.ProductId == productId && item.PriceRetail == priceRetail;
    });
}

TDocItem* TDocument::FindFirstSpecificationDiscount(int productId, double discount) const {
    return FindFirst(specification_, [=](const TDocItem& item) {
        return item.ProductId == productId && item.Discount == discount;
    });
}

TDocItem* TDocument::FindFirstSpecificationDesc(const std::string& description) const {
    // An empty text finds nothing, even when an item's description is empty.
    if (description.empty()) {
        return nullptr;
    }
    return FindFirst(specification_, [&description](const TDocItem& item) {
        return item.Description == description;
    });
}

std::vector<TDocItem*> TDocument::FindAllSpecifications(int productId) const {
    std::vector<TDocItem*> found;
    for (const auto& item : specification_) {
        if (item->ProductId == productId) {
            found.push_back(item.get());
        }
    }
    return found;
}

std::vector<TDocItem*> TDocument::GetServices() const {
    std::vector<TDocItem*> services;
    for (const auto& item : specification_) {
        if (item->IsService) {
            services.push_back(item.get());
        }
    }
    return services;
}

bool TDocument::GetDocHasServices() const {
    // An empty list gives false.
    return !specification_.empty() && specification_.front()->IsService;
}

// --- parameters ------------------------------------------------------------------------

int TDocument::AddParam(const std::string& name, const std::string& value, const std::string& extra,
                        int index, bool visible) {
    // Every parameter with that name is removed, including duplicates, so the new one is always
    // last. `index` is stored as given and is not the position.
    std::erase_if(Params, [&name](const TDocParam& param) { return param.ParName == name; });
    Params.emplace_back(index, name, value, extra, visible);
    return static_cast<int>(Params.size()) - 1;
}

int TDocument::AddParam(const std::string& name, double value, const std::string& extra, int index,
                        bool visible) {
    char buffer[64];
    // std::to_chars without a format writes the shortest text that reads back to the same double,
    // such as "0.1". If it fails, the value is stored as an empty string.
    const auto [last, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string text = error == std::errc() ? std::string(buffer, last) : std::string();
    return AddParam(name, text, extra, index, visible);
}

int TDocument::HasParam(const std::string& name) const {
    for (std::size_t i = 0; i < Params.size(); ++i) {
        if (Params[i].ParName == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string TDocument::GetParam(const std::string& name) const {
    const int position = HasParam(name);
    // A missing parameter and an empty value both give an empty string; HasParam tells them apart.
    return position < 0 ? std::string() : Params[static_cast<std::size_t>(position)].ParValue;
}

bool TDocument::RemoveParam(const std::string& name) {
    const int position = HasParam(name);
    if (position < 0) {
        return false;
    }
    // Only the first parameter with that name is removed.
    Params.erase(Params.begin() + position);
    return true;
}

} // namespace vesk
