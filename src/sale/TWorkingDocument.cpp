/*
 * Keeps the sale screen's rows as TSaleLine values and mirrors them into the owned TDocument after
 * every change. Each mutator edits lines_ or a document discount, then calls Recalc. Recalc
 * rebuilds the document's items from all rows and has the document compute its values twice, first
 * without and then with the first document discount. It copies the results into totals_. Row
 * positions are plain indexes into lines_, so they shift after Delete, and every row accessor
 * refuses an index past the end. Net prices are rounded to four decimals and prices with VAT to
 * cents or the document's precision.
 */
#include "sale/TWorkingDocument.h"

#include "data/RoundingMode.h"
#include "documents/TDocument.h"

#include <cmath>

namespace vesk {
namespace {

// Ties go to the even digit: at whole units, 2.5 rounds to 2 and 3.5 to 4.
constexpr RoundingMode kEven = RoundingMode::TiesToEven;

// A document without a type has no properties, so every flag reads false. The test is a plain
// substring match over the property text.
bool PropertiesContain(const TDocument& document, const char* token) {
    const TDocType* type = document.DocType();
    return type && type->PropertyText().find(token) != std::string::npos;
}

// Rounds to Money at two decimals; used wherever amounts are compared or reported at cents.
Money Cents(double value) {
    return Money::FromDouble(value, 2, kEven);
}

// Builds a new item pointing back to `owner`. All three no-tax purchase price fields get the row's
// PricePurchaseNoTax.
std::unique_ptr<TDocItem> ItemOf(const TDocument& owner, const TSaleLine& line) {
    auto item = std::make_unique<TDocItem>(&owner);
    item->ProductId = line.ProductId;
    item->Description = line.Name;
    item->Qty = line.Qty;
    item->Factor = line.Factor;
    item->Tax = line.Tax;
    item->TaxIn = line.TaxIn;
    item->IsService = line.IsService;
    item->BillOfMaterials = line.BillOfMaterials;
    item->PricePurchaseNoTax = line.PricePurchaseNoTax;
    item->PricePurchaseNoTaxRebate = line.PricePurchaseNoTax;
    item->PricePurchaseNoTaxRebateCost = line.PricePurchaseNoTax;
    item->PricePurchaseOriginal = line.PricePurchaseOriginal;
    item->PricePurchase = line.PricePurchase;
    item->PriceRetail = line.PriceRetail;
    item->PriceRetailOriginal = line.PriceRetailNoDiscount;
    // The row holds its price with VAT as a double; the item gets it as Money.
    item->PriceRetailWithTax = Money::FromDouble(line.PriceRetailWithTax, kEven);
    item->Discount = line.Discount;
    item->IsNew = line.IsNew;
    // What finishing the sale reads of the product: the order printers and the billing
    // partner follow from it.
    TDocItemProduct product;
    product.Id = line.ProductId;
    product.ItemName = line.Name;
    product.EAN = line.EAN;
    product.EM = line.EM;
    product.EM2 = line.EM2;
    product.Tax = line.Tax;
    product.IsService = line.IsService;
    product.TypeParams = line.TypeParams;
    product.Param2 = line.Param2;
    item->Product = std::move(product);
    return item;
}

} // namespace

TWorkingDocument::TWorkingDocument(std::unique_ptr<TDocument> header)
    : document_(header ? std::move(header) : std::make_unique<TDocument>()) {
    document_->ClearSpecifications();
    Recalc();
}

TWorkingDocument::~TWorkingDocument() = default;

int TWorkingDocument::Precision() const {
    return document_->Precision();
}

bool TWorkingDocument::IgnoreStock() const {
    return PropertiesContain(*document_, "IGNORE_STOCKS");
}

bool TWorkingDocument::NoEdit() const {
    return PropertiesContain(*document_, "NO_EDIT");
}

const TSaleLine* TWorkingDocument::Line(std::size_t row) const {
    return row < lines_.size() ? &lines_[row] : nullptr;
}

TSaleLine* TWorkingDocument::MutableLine(std::size_t row) {
    return row < lines_.size() ? &lines_[row] : nullptr;
}

// The absolute value of the precision is the number of decimals, so -2 rounds to cents.
double TWorkingDocument::RoundPrice(double value) const {
    return RoundDecimals(value, std::abs(Precision()), kEven);
}

TSaleLine TWorkingDocument::LineFromProduct(const TSaleProduct& product, double qty,
                                            double factor) {
    TSaleLine line;
    line.ProductId = product.Id;
    line.Name = product.Name;
    line.EAN = product.EAN;
    line.EM = product.EM;
    line.EM2 = product.EM2;
    line.Qty = qty;
    // A factor of 0 is taken as 1, so an unset factor never zeroes the row's amount.
    line.Factor = factor == 0 ? 1.0 : factor;
    line.Tax = product.Tax;
    line.TaxIn = product.TaxIn;
    line.IsService = product.IsService;
    line.BillOfMaterials = product.BillOfMaterials;
    line.TypeParams = product.TypeParams;
    line.Param2 = product.Param2;
    line.PricePurchaseNoTax = product.PricePurchaseNoTax;
    line.PricePurchase = product.PricePurchase;
    line.PricePurchaseOriginal = product.PricePurchaseOriginal;
    line.PriceRetail = product.PriceRetail.ToDouble();
    // The catalogue price with VAT is rounded to cents before it becomes the row's double, so
    // FindMergeRow compares rounded prices.
    line.PriceRetailWithTax = product.PriceRetailWithTax.Round(2, kEven).ToDouble();
    // Both the undiscounted price and CataloguePriceRetail start at the catalogue net price. Later
    // discounts are computed from CataloguePriceRetail, not from the current price.
    line.PriceRetailNoDiscount = product.PriceRetail;
    line.CataloguePriceRetail = product.PriceRetail;
    line.CataloguePriceWithTax = product.PriceRetailWithTax;
    line.IsNew = true;
    return line;
}

std::size_t TWorkingDocument::Append(TSaleLine line) {
    // An appended row is always marked new, whatever the caller set. SetLines keeps each row's
    // flag.
    line.IsNew = true;
    lines_.push_back(std::move(line));
    Recalc();
    return lines_.size() - 1;
}

void TWorkingDocument::SetLines(std::vector<TSaleLine> lines) {
    lines_ = std::move(lines);
    Recalc();
}

bool TWorkingDocument::Delete(std::size_t row) {
    if (row >= lines_.size()) {
        return false;
    }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(row));
    Recalc();
    return true;
}

void TWorkingDocument::Clear() {
    lines_.clear();
    Recalc();
}

// Only rows still marked new take a merged quantity, so a stored row is never increased by a
// repeated scan. Prices match at cents, so 1.999 and 2.004 both compare as 2.00.
std::optional<std::size_t> TWorkingDocument::FindMergeRow(int productId,
                                                          double priceWithTax) const {
    const Money wanted = Cents(priceWithTax);
    for (std::size_t row = 0; row < lines_.size(); ++row) {
        const TSaleLine& line = lines_[row];
        if (line.ProductId == productId && line.IsNew && Cents(line.PriceRetailWithTax) == wanted) {
            return row;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> TWorkingDocument::FindRowAtCataloguePrice(int productId,
                                                                     Money priceRetail) const {
    for (std::size_t row = 0; row < lines_.size(); ++row) {
        const TSaleLine& line = lines_[row];
        // A row whose net price was discounted or typed freely no longer matches the catalogue
        // price.
        if (line.ProductId == productId
            && Money::FromDouble(line.PriceRetail, kEven) == priceRetail) {
            return row;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> TWorkingDocument::FindRow(int productId) const {
    for (std::size_t row = 0; row < lines_.size(); ++row) {
        if (lines_[row].ProductId == productId) {
            return row;
        }
    }
    return std::nullopt;
}

// Rows of the same product at different prices all count toward the sum the stock check subtracts.
double TWorkingDocument::QuantityOf(int productId) const {
    double sum = 0;
    for (const TSaleLine& line : lines_) {
        if (line.ProductId == productId) {
            sum += line.Qty;
        }
    }
    return sum;
}

TStockVerdict TWorkingDocument::CheckStock(const TSaleProduct* product,
                                           double quantityToAdd) const {
    // IGNORE_STOCKS allows the sale even when the product is null.
    if (IgnoreStock()) {
        return TStockVerdict::Allow();
    }
    if (!product) {
        return {};
    }
    if (product->IsService || product->BillOfMaterials != 0) {
        return TStockVerdict::Allow();
    }
    // Example: stock 3 and consignment 1, with rows already holding 3. Adding 1 leaves 0 and is
    // allowed. Adding 2 leaves -1 and is refused, with the stock figures and unit.
    const double left =
        product->Stock + product->StockKonsigFrom - (QuantityOf(product->Id) + quantityToAdd);
    // Quantities are typed with a few decimals; a rounding crumb must not refuse the last piece.
    if (left >= -1e-9) {
        return TStockVerdict::Allow();
    }
    return {false, product->Stock, product->StockKonsigFrom, product->EM};
}

bool TWorkingDocument::AddQuantity(std::size_t row, double quantity) {
    TSaleLine* line = MutableLine(row);
    if (!line) {
        return false;
    }
    // The quantity is added as given with no stock check, so a negative value lowers it, possibly
    // below zero.
    line->Qty += quantity;
    Recalc();
    return true;
}

bool TWorkingDocument::SetQuantity(std::size_t row, double quantity, double factor) {
    TSaleLine* line = MutableLine(row);
    if (!line) {
        return false;
    }
    line->Qty = quantity;
    line->Factor = factor == 0 ? 1.0 : factor;
    Recalc();
    return true;
}

bool TWorkingDocument::SetFreePrice(std::size_t row, Money priceWithTax) {
    TSaleLine* line = MutableLine(row);
    if (!line) {
        return false;
    }
    line->PriceRetailWithTax = priceWithTax.ToDouble();
    // The net price is derived by dividing out the VAT: 12.20 at 22 % gives 10.0000.
    line->PriceRetail =
        RoundDecimals(priceWithTax.ToDouble() / (1.0 + line->Tax / 100.0), 4, kEven);
    // The catalogue price fields are left untouched. A product with no catalogue price therefore
    // still refuses percent and money discounts afterwards.
    line->PriceRetailNoDiscount = Money::FromDouble(line->PriceRetail, kEven);
    line->Discount = 0;
    Recalc();
    return true;
}

// A discount always starts from the catalogue net price and never compounds on an earlier one.
// Example: a 10.0000 net price at 22 % VAT with 15 % off gives 8.5000 net and 10.37 with VAT at
// precision -2.
void TWorkingDocument::ApplyDiscount(TSaleLine& line, double percent) const {
    const double catalogue = line.CataloguePriceRetail.ToDouble();
    line.Discount = percent;
    line.PriceRetail = RoundDecimals(catalogue * (1.0 - percent / 100.0), 4, kEven);
    line.PriceRetailWithTax = RoundPrice(line.PriceRetail * (1.0 + line.Tax / 100.0));
    line.PriceRetailNoDiscount = line.CataloguePriceRetail;
}

TSaleRefusal TWorkingDocument::SetDiscountPercent(std::size_t row, double percent) {
    TSaleLine* line = MutableLine(row);
    if (!line) {
        return TSaleRefusal::NoRow;
    }
    // A product whose catalogue price with VAT rounds to zero takes only a free price, never a
    // percentage.
    if (RoundPrice(line->CataloguePriceWithTax.ToDouble()) == 0) {
        return TSaleRefusal::FreePrice;
    }
    ApplyDiscount(*line, percent);
    Recalc();
    return TSaleRefusal::None;
}

Money TWorkingDocument::UndiscountedAmount(const TSaleLine& line) const {
    // Taken from the catalogue price rather than back from the discounted price, which has no
    // inverse at a 100 % discount.
    return Cents(line.Qty * line.Factor * line.CataloguePriceWithTax.Round(2, kEven).ToDouble());
}

Money TWorkingDocument::DiscountAmount(std::size_t row) const {
    const TSaleLine* line = Line(row);
    if (!line) {
        return {};
    }
    // Example: a 15.00 undiscounted amount at 10 % gives 1.50.
    return Cents(UndiscountedAmount(*line).ToDouble() * line->Discount / 100.0);
}

TSaleRefusal TWorkingDocument::SetDiscountAmount(std::size_t row, Money amount) {
    TSaleLine* line = MutableLine(row);
    if (!line) {
        return TSaleRefusal::NoRow;
    }
    if (RoundPrice(line->CataloguePriceWithTax.ToDouble()) == 0) {
        return TSaleRefusal::FreePrice;
    }
    const Money base = UndiscountedAmount(*line);
    // With zero quantity there is no base to turn the amount into a percentage, and the division
    // would be by zero.
    if (base.IsZero()) {
        return TSaleRefusal::ZeroQuantity;
    }
    // Example: 1.50 off a 15.00 row is 10 %. The prices are then rebuilt from the catalogue price,
    // just as for a typed percentage.
    ApplyDiscount(*line, amount.ToDouble() / base.ToDouble() * 100.0);
    Recalc();
    return TSaleRefusal::None;
}

TSaleRefusal TWorkingDocument::SetLineAmount(std::size_t row, Money amount) {
    TSaleLine* line = MutableLine(row);
    if (!line) {
        return TSaleRefusal::NoRow;
    }
    // The amount is spread over quantity times factor: 30.00 for 3 pieces gives 10.00 per unit
    // with VAT.
    const double quantity = line->Qty * line->Factor;
    if (quantity == 0) {
        return TSaleRefusal::ZeroQuantity;
    }
    const double unitWithTax = amount.ToDouble() / quantity;
    line->PriceRetailWithTax = unitWithTax;
    line->PriceRetail = RoundDecimals(unitWithTax / (1.0 + line->Tax / 100.0), 4, kEven);
    // With a catalogue price, the discount is whatever brings the catalogue price with VAT down to
    // the new unit price. A catalogue price of 12.20 with a unit price of 9.76 gives 20 %. A unit
    // price above the catalogue price gives a negative discount.
    if (!line->CataloguePriceRetail.IsZero() && !line->CataloguePriceWithTax.IsZero()) {
        line->Discount = (1.0 - unitWithTax / line->CataloguePriceWithTax.ToDouble()) * 100.0;
        line->PriceRetailNoDiscount = line->CataloguePriceRetail;
    } else {
        // Without a catalogue price, the typed price becomes the undiscounted price and the
        // discount is left as it was.
        line->PriceRetailNoDiscount = Money::FromDouble(line->PriceRetail, kEven);
    }
    Recalc();
    return TSaleRefusal::None;
}

double TWorkingDocument::DocumentDiscount() const {
    return document_->Discount1;
}

void TWorkingDocument::SetDocumentDiscountPercent(double percent) {
    document_->Discount1 = percent;
    Recalc();
}

TSaleRefusal TWorkingDocument::SetDocumentDiscountAmount(Money amount) {
    // The base is the total Recalc stored before Discount1 was applied, so a typed amount does not
    // compound on the current document discount.
    const Money base = totals_.TotalNoDocumentDiscount;
    if (base.IsZero()) {
        return TSaleRefusal::ZeroTotal;
    }
    // Example: 5.00 off 100.00 sets Discount1 to 5 %.
    SetDocumentDiscountPercent(amount.ToDouble() / base.ToDouble() * 100.0);
    return TSaleRefusal::None;
}

void TWorkingDocument::Recalc() {
    TDocument& document = *document_;
    // Combines a first discount with Discount2..4 into one percentage: 100 minus what is left
    // after all of them. For example, 10 % and 5 % give 100 − 90 × 0.95 = 14.5.
    const auto extraFor = [&](double first) {
        return 100.0
               - (1.0 - first / 100.0) * 100.0 * (1.0 - document.Discount2 / 100.0)
                     * (1.0 - document.Discount3 / 100.0) * (1.0 - document.Discount4 / 100.0);
    };
    std::vector<std::unique_ptr<TDocItem>> items;
    items.reserve(lines_.size());
    for (const TSaleLine& line : lines_) {
        items.push_back(ItemOf(document, line));
    }
    // Every call replaces all of the document's items with fresh ones built from the rows.
    document.SetSpecification(std::move(items));
    totals_ = TSaleTotals();
    if (lines_.empty()) {
        // An empty document keeps whatever totals it had; the screen must show none.
        document.ResetDocValues();
        document.Taxes.clear();
        // Even when empty, the document carries the combined discount including Discount1, just as
        // after a full recalculation.
        document.DiscountExtra = Money::FromDouble(extraFor(document.Discount1), kEven);
        return;
    }
    // The total without the document discount is the base of a discount typed in money.
    document.DiscountExtra = Money::FromDouble(extraFor(0), kEven);
    document.RecalcDocValues();
    totals_.TotalNoDocumentDiscount = document.ValueRetailWithTax;
    // The second pass includes Discount1 and leaves the document in its final state. Its values
    // and Taxes are what will be saved.
    document.DiscountExtra = Money::FromDouble(extraFor(document.Discount1), kEven);
    document.RecalcDocValues();
    totals_.Total = document.ValueRetailWithTax;
    // Each VAT rate becomes one totals entry, with its base, tax and sum rounded to cents.
    for (const TDocTax& tax : document.Taxes) {
        totals_.Taxes.push_back({tax.TaxRate, tax.TaxBase.Round(2, kEven), Cents(tax.TaxValue),
                                 tax.SumValue.Round(2, kEven)});
    }
}

} // namespace vesk
