/*
 * Enters counted quantities and purchase prices into an inventory document. SetCode looks a
 * product up by bar code and keeps it in kept_. ShownQuantity and ShownPrice then offer the
 * document row's values when the product is already listed, or else its stock and net purchase
 * price. Write puts the operator's values into that row or a new one, marks it changed and saves
 * at once. changed_ follows the document rows by index, and unsaved_ tells Save whether anything
 * is waiting to be stored.
 */
#include "sale/TInventoryCount.h"

#include "documents/TDocItem.h"
#include "documents/TDocItemProduct.h"
#include "documents/TDocument.h"
#include "log/Log.h"
#include "sale/IInventoryServices.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace vesk {
namespace {

/// Characters, not bytes: a code typed on the keyboard may hold letters outside ASCII.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the two
        // bytes of "č" count once.
        count += (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U ? 1 : 0;
    }
    return count;
}

// Wide enough for any amount times a rate factor.
__extension__ using TWide = __int128;

/// `numerator` ÷ `denominator` (positive) to the nearest integer, ties to even.
std::int64_t DivideTiesToEven(TWide numerator, TWide denominator) {
    // C++ division truncates toward zero, so the remainder's size is compared with half the
    // denominator: 25/10 stays 2, 35/10 becomes 4 and -35/10 becomes -4.
    TWide quotient = numerator / denominator;
    TWide remainder = numerator % denominator;
    if (remainder < 0) {
        remainder = -remainder;
    }
    const TWide twice = remainder * 2;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0)) {
        quotient += numerator < 0 ? -1 : 1;
    }
    return static_cast<std::int64_t>(quotient);
}

TDocItemProduct SnapshotOf(const TSaleProduct& product) {
    TDocItemProduct snapshot;
    snapshot.Id = product.Id;
    snapshot.ItemName = product.Name;
    snapshot.PricePurchaseNoTax = product.PricePurchaseNoTax;
    snapshot.PricePurchaseOriginal = product.PricePurchaseOriginal;
    snapshot.PricePurchase = product.PricePurchase;
    snapshot.PriceRetail = product.PriceRetail;
    snapshot.PriceRetailWithTax = product.PriceRetailWithTax;
    snapshot.Tax = product.Tax;
    snapshot.IsService = product.IsService;
    snapshot.TypeId = product.TypeId;
    snapshot.PartnerProdId = product.SupplierCode;
    snapshot.EM = product.EM;
    snapshot.EM2 = product.EM2;
    snapshot.EAN = product.EAN;
    return snapshot;
}

void SetPurchasePrices(TDocItem& item, Money price) {
    item.PricePurchaseNoTax = price;
    item.PricePurchaseNoTaxRebate = price;
    // The three net fields get the same price. The with-tax fields use the item's Tax, which must
    // be set before this call.
    item.PricePurchaseNoTaxRebateCost = price;
    const Money withTax = TInventoryCount::PriceWithTax(price, item.Tax);
    item.PricePurchase = withTax;
    item.PricePurchaseOriginal = withTax;
}

} // namespace

// Starts with one false flag for each row the document already holds.
TInventoryCount::TInventoryCount(TDocument& document, IInventoryServices& services)
    : document_(document)
    , services_(services)
    , changed_(document.ItemCount(), false) {}

Money TInventoryCount::PriceWithTax(Money net, double taxRate) {
    // The rate in millionths of the price: 22 % is 220000, 9,5 % is 95000.
    constexpr std::int64_t kWhole = 1000000;
    const auto rate = static_cast<std::int64_t>(std::llround(taxRate * 10000.0));
    // For example, a raw price of 1000 at 22 percent gives 1000 × 1220000 ÷ 1000000 = 1220. The
    // 128-bit product keeps large amounts from overflowing before the division.
    const TWide product = static_cast<TWide>(net.Raw()) * (kWhole + rate);
    return Money::FromRaw(DivideTiesToEven(product, kWhole));
}

TInventoryCount::TLookup TInventoryCount::SetCode(std::string_view code) {
    code_ = std::string(code);
    // The last product is dropped first, so a short or unknown code never writes to the previous
    // one.
    kept_.reset();
    if (CharacterCount(code) < kShortestLookup) {
        return TLookup::NotTried;
    }
    kept_ = services_.ProductByEan(code);
    return kept_ ? TLookup::Found : TLookup::NotFound;
}

std::optional<std::size_t> TInventoryCount::RowOf(int productId) const {
    // The first row that holds the product wins.
    for (std::size_t row = 0; row < document_.ItemCount(); ++row) {
        if (document_.Item(row).ProductId == productId) {
            return row;
        }
    }
    return std::nullopt;
}

double TInventoryCount::ShownQuantity() const {
    if (!kept_) {
        return 0;
    }
    if (const auto row = RowOf(kept_->Id)) {
        // A product already counted shows its counted quantity again instead of the stock.
        return document_.Item(*row).Qty;
    }
    return kept_->Stock;
}

Money TInventoryCount::ShownPrice() const {
    if (!kept_) {
        return {};
    }
    if (const auto row = RowOf(kept_->Id)) {
        return document_.Item(*row).PricePurchaseNoTaxRebateCost;
    }
    return kept_->PricePurchaseNoTax;
}

void TInventoryCount::MarkChanged(std::size_t row) {
    // Write may have appended rows since construction, so the flags grow to match before the row
    // is marked.
    if (changed_.size() < document_.ItemCount()) {
        changed_.resize(document_.ItemCount(), false);
    }
    changed_[row] = true;
    unsaved_ = true;
}

TInventoryCount::TWriteOutcome TInventoryCount::Write(double quantity, Money price) {
    TWriteOutcome outcome;
    if (code_.empty()) {
        return outcome;
    }
    // From here on, a missing kept product, id 0 or a failed reload all give NoProduct, while an
    // empty code leaves the default outcome.
    outcome.Result = TWriteResult::NoProduct;
    if (!kept_ || kept_->Id == 0) {
        return outcome;
    }
    // The product is read again: it may have become a service since the scan.
    const auto product = services_.ProductById(kept_->Id);
    if (!product) {
        return outcome;
    }
    if (product->IsService) {
        outcome.Result = TWriteResult::Service;
        return outcome;
    }
    std::size_t row = 0;
    if (const auto existing = RowOf(product->Id)) {
        row = *existing;
        TDocItem& item = document_.Item(row);
        // The count replaces the earlier quantity rather than adding to it.
        item.Qty = quantity;
        SetPurchasePrices(item, price);
    } else {
        auto item =
            std::make_unique<TDocItem>(&document_, SnapshotOf(*product), quantity, 1.0, 0.0);
        item->BillOfMaterials = product->BillOfMaterials;
        item->TaxIn = product->TaxIn;
        SetPurchasePrices(*item, price);
        (void)document_.AddSpecification(std::move(item));
        // The added item is taken as the last row.
        row = document_.ItemCount() - 1;
    }
    MarkChanged(row);
    outcome.Result = TWriteResult::Written;
    outcome.Row = row;
    // Each write saves the whole document. A failed save shows in Saved, while the row stays
    // written and marked.
    outcome.Saved = Save();
    return outcome;
}

bool TInventoryCount::Save() {
    if (!unsaved_) {
        return true;
    }
    // On failure unsaved_ stays true, so the next Save tries again.
    if (!services_.SaveDocument(document_)) {
        LogMessage(3, "(InventoryCount) The counts of " + document_.DocUniqId()
                          + " are not stored yet");
        return false;
    }
    unsaved_ = false;
    return true;
}

std::size_t TInventoryCount::RowCount() const {
    return document_.ItemCount();
}

std::vector<TInventoryRow> TInventoryCount::Rows() const {
    std::vector<TInventoryRow> rows;
    rows.reserve(document_.ItemCount());
    for (std::size_t index = 0; index < document_.ItemCount(); ++index) {
        const TDocItem& item = document_.Item(index);
        TInventoryRow row;
        row.Index = item.ItemIndex;
        row.ProductId = item.ProductId;
        row.Name = item.Description;
        row.PricePurchaseNoTaxRebateCost = item.PricePurchaseNoTaxRebateCost;
        row.Qty = item.Qty;
        // Rows without a product snapshot leave the codes and unit at their defaults.
        if (item.Product) {
            row.PartnerProdId = item.Product->PartnerProdId;
            row.EAN = item.Product->EAN;
            row.EM = item.Product->EM;
        }
        // Rows beyond changed_ count as unchanged.
        row.Changed = index < changed_.size() && changed_[index];
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace vesk
