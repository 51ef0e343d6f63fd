#pragma once

#include "sale/TSaleLine.h"
#include "sale/TSaleProduct.h"
#include "sale/TSaleRefusal.h"
#include "sale/TSaleTotals.h"
#include "sale/TStockVerdict.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace vesk {

class TDocument;

/// The document the sale screen builds: the header taken from a new or loaded document, the
/// rows the operator rings up, and the arithmetic of quantities, prices and discounts. The
/// totals and VAT come from the document model itself, rebuilt from the rows on every change,
/// so the screen shows what will be saved.
class TWorkingDocument {
public:
    /// `header` gives type, properties, partner and document discounts; its items are
    /// replaced by the rows. Null starts an empty document without a type.
    explicit TWorkingDocument(std::unique_ptr<TDocument> header);
    ~TWorkingDocument();
    TWorkingDocument(const TWorkingDocument&) = delete;
    TWorkingDocument& operator=(const TWorkingDocument&) = delete;

    [[nodiscard]] const TDocument& Document() const { return *document_; }
    [[nodiscard]] TDocument& Document() { return *document_; }
    /// The rounding position of prices (-2 for cents).
    [[nodiscard]] int Precision() const;
    /// True when the type's properties hold "IGNORE_STOCKS".
    [[nodiscard]] bool IgnoreStock() const;
    /// True when the type's properties hold "NO_EDIT".
    [[nodiscard]] bool NoEdit() const;

    // --- rows -------------------------------------------------------------------------
    [[nodiscard]] const std::vector<TSaleLine>& Lines() const { return lines_; }
    [[nodiscard]] std::size_t LineCount() const { return lines_.size(); }
    [[nodiscard]] bool HasLines() const { return !lines_.empty(); }
    [[nodiscard]] const TSaleLine* Line(std::size_t row) const;

    /// A row for `product`: catalogue prices, the price with VAT rounded to cents.
    [[nodiscard]] static TSaleLine LineFromProduct(const TSaleProduct& product, double qty,
                                                   double factor);
    /// Appends the row (marked new) and returns its position.
    std::size_t Append(TSaleLine line);
    /// Replaces every row (rows of a stored document keep their `IsNew`).
    void SetLines(std::vector<TSaleLine> lines);
    /// False when there is no such row.
    bool Delete(std::size_t row);
    void Clear();

    /// The first new row of the product whose price with VAT equals `priceWithTax` at cents.
    [[nodiscard]] std::optional<std::size_t> FindMergeRow(int productId, double priceWithTax) const;
    /// The first row of the product whose net price equals the catalogue's `priceRetail`.
    [[nodiscard]] std::optional<std::size_t> FindRowAtCataloguePrice(int productId,
                                                                     Money priceRetail) const;
    [[nodiscard]] std::optional<std::size_t> FindRow(int productId) const;
    /// QTY summed over every row of the product.
    [[nodiscard]] double QuantityOf(int productId) const;

    // --- stock --------------------------------------------------------------------------
    /// Whether `quantityToAdd` more of `product` may be sold: always with IGNORE_STOCKS, never
    /// for no product, always for services and products with a bill of materials, otherwise
    /// while stock plus consignment stock covers every row of it plus the new quantity.
    [[nodiscard]] TStockVerdict CheckStock(const TSaleProduct* product, double quantityToAdd) const;

    // --- edits of one row -----------------------------------------------------------------
    bool AddQuantity(std::size_t row, double quantity);
    bool SetQuantity(std::size_t row, double quantity, double factor);
    /// The free price typed for a product without one: the price with VAT, the net price
    /// derived from it, no discount.
    bool SetFreePrice(std::size_t row, Money priceWithTax);
    /// "Popust %": prices from the catalogue price less the discount.
    TSaleRefusal SetDiscountPercent(std::size_t row, double percent);
    /// The discount of the row in money, the start value of "Popust EUR".
    [[nodiscard]] Money DiscountAmount(std::size_t row) const;
    /// "Popust EUR": the amount as a percentage of the undiscounted row amount.
    TSaleRefusal SetDiscountAmount(std::size_t row, Money amount);
    /// "Cena v EUR": the row's amount with VAT; the discount follows from the catalogue price.
    TSaleRefusal SetLineAmount(std::size_t row, Money amount);

    // --- the document discount ----------------------------------------------------------
    [[nodiscard]] double DocumentDiscount() const;
    void SetDocumentDiscountPercent(double percent);
    /// The amount as a percentage of the total without the document discount.
    TSaleRefusal SetDocumentDiscountAmount(Money amount);

    // --- totals -------------------------------------------------------------------------
    /// Rebuilds the document's items from the rows and recomputes its totals.
    void Recalc();
    [[nodiscard]] const TSaleTotals& Totals() const { return totals_; }

private:
    [[nodiscard]] TSaleLine* MutableLine(std::size_t row);
    [[nodiscard]] double RoundPrice(double value) const;
    void ApplyDiscount(TSaleLine& line, double percent) const;
    [[nodiscard]] Money UndiscountedAmount(const TSaleLine& line) const;

    std::unique_ptr<TDocument> document_;
    std::vector<TSaleLine> lines_;
    TSaleTotals totals_;
};

} // namespace vesk
