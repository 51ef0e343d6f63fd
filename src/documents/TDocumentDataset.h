#pragma once

#include "data/TDataset.h"
#include "data/TDateTime.h"
#include "documents/TDocItemProduct.h"
#include "documents/TDocPlaceholders.h"
#include "documents/TUpnQr.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class TDocument;

/// Copies a document into the tables that screens and report templates read: a header
/// row, one row per item, per VAT rate and per parameter. The tables belong to the caller
/// and carry the caller's columns; columns described as optional are written only when the
/// table has them, every other column must exist.
class TDocumentDataset {
public:
    /// What the copy needs from outside the document.
    struct TContext {
        TUpnQr::TSettings UpnQr;
        TDocPlaceholders::TMonthNames MonthNames = TDocPlaceholders::SlovenianMonthNames();
        /// Current date and time for the placeholders; the machine's clock when empty.
        std::function<TDateTime()> Now;
        /// Loads the product of an item by id (documents of up to 50 items).
        std::function<std::optional<TDocItemProduct>(int productId)> LoadProduct;
        /// Loads the products of many items in one go (larger documents).
        std::function<std::vector<TDocItemProduct>(const std::vector<int>& productIds)>
            LoadProducts;
    };

    /// Above this many items the products come from one list read once.
    static constexpr std::size_t kBulkProductLoadAbove = 50;

    explicit TDocumentDataset(TContext context);

    /// Fills the tables from `document`. Without `append` the tables are emptied first;
    /// with it, the document's rows are added to what they hold. `params` and `taxes` may
    /// be null when the caller has no such table. The item sums are recomputed with the
    /// printing roundings and stored back in the items; a document without a partner gets
    /// an empty one. False, with `LastError()`, for a missing document (the tables are
    /// left alone) or a column the tables lack (the tables are then partly filled).
    [[nodiscard]] bool DocumentToDataset(TDocument* document, TDataset& header, TDataset& items,
                                         bool replacePlaceholders, bool append, TDataset* params,
                                         TDataset* taxes);

    [[nodiscard]] const std::string& LastError() const { return lastError_; }

private:
    void WriteHeader(TDocument& document, TDataset& header);
    void LoadProducts(TDocument& document);
    void WriteItems(TDocument& document, TDataset& items);
    void ReplacePlaceholders(const TDocument& document, TDataset& items);
    void WriteTaxes(const TDocument& document, TDataset& taxes);
    void WriteParams(const TDocument& document, TDataset& params);
    void Set(TDataset& table, std::size_t column, const TFieldValue& value);
    void Set(TDataset& table, std::string_view column, const TFieldValue& value);
    void SetIfPresent(TDataset& table, std::string_view column, const TFieldValue& value);
    void Fail(const std::string& error);

    TContext context_;
    std::string lastError_;
};

} // namespace vesk
