#pragma once

#include "sale/ISaleServices.h"
#include "sale/TInputLookup.h"
#include "sale/TSaleProduct.h"
#include "sale/TSaleRefusal.h"
#include "sale/TSaleSettings.h"
#include "sale/TWorkingDocument.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

class ISaleView;
class TDocument;

/// The rules of ringing up a sale: items by code, number or tile, the merging of equal rows,
/// the stock check, row and document discounts, and the customer display. The sale screen
/// forwards the operator's taps here and shows the result; tests drive it directly.
class TSaleSession {
public:
    /// None is owned; all must outlive the session.
    TSaleSession(ISaleServices& services, ISaleView& view, const TSaleSettings& settings);
    ~TSaleSession();

    /// A new document of the default type; false when none could be made (the old stays).
    bool NewDocument();
    /// Shows `document` (a new default one when null): its items become rows.
    void SetDocument(std::unique_ptr<TDocument> document);

    [[nodiscard]] TWorkingDocument& Document() { return *document_; }
    [[nodiscard]] const TWorkingDocument& Document() const { return *document_; }
    [[nodiscard]] const TSaleSettings& Settings() const { return settings_; }

    /// The row the operator works on; nullopt without rows.
    [[nodiscard]] std::optional<std::size_t> CurrentRow() const { return currentRow_; }
    void SetCurrentRow(std::optional<std::size_t> row);
    /// The product last added or picked; "Dodaj artikel" with an empty input adds it again.
    [[nodiscard]] const std::optional<TSaleProduct>& LastProduct() const { return lastProduct_; }
    void SetLastProduct(std::optional<TSaleProduct> product) { lastProduct_ = std::move(product); }
    [[nodiscard]] TScanMode ScanMode() const { return scanMode_; }
    /// The factor given to new rows (nights of a stay; 1 otherwise).
    [[nodiscard]] double Factor() const { return factor_; }

    // --- adding -------------------------------------------------------------------------
    /// "Dodaj artikel" or Enter with the input field's text.
    void AddFromInput(std::string_view text);
    /// True when the text is a whole scanned code that is added without Enter.
    [[nodiscard]] bool IsCompleteCode(std::string_view text) const;
    /// A product by id (tiles, lists); it becomes the last product.
    void AddItemToDocument(int productId);
    /// A loaded product (or none: "Artikel ne obstaja!").
    void AddItemToDocument(const std::optional<TSaleProduct>& product);
    /// The divider line, when one is configured.
    void AddDivider();

    // --- editing the current row ------------------------------------------------------
    /// Quantity 0 deletes the row; a larger quantity must pass the stock check.
    void ChangeQuantity(std::size_t row, double quantity, double factor);
    void DeleteRow(std::size_t row);
    TSaleRefusal DiscountPercent(std::size_t row, double percent);
    TSaleRefusal DiscountAmount(std::size_t row, Money amount);
    TSaleRefusal LineAmount(std::size_t row, Money amount);
    void DocumentDiscountPercent(double percent);
    TSaleRefusal DocumentDiscountAmount(Money amount);

    // --- customer display -------------------------------------------------------------
    /// Sends the lines unless USE_DISPLAY is "0".
    void SendToDisplay(const ISaleServices::TDisplayLines& lines);
    void ClearDisplay();

private:
    [[nodiscard]] bool IsDivider(int productId) const;
    void AddAgain(std::size_t row, const TSaleProduct& product);
    TSaleRefusal Refused(TSaleRefusal refusal);
    void ShowOnDisplay(const TSaleLine& line);
    void KeepCurrentRowInRange();

    ISaleServices& services_;
    ISaleView& view_;
    const TSaleSettings& settings_;
    TInputLookup lookup_;
    std::unique_ptr<TWorkingDocument> document_;
    std::optional<std::size_t> currentRow_;
    std::optional<TSaleProduct> lastProduct_;
    TScanMode scanMode_ = TScanMode::smEan;
    double factor_ = 1;
};

} // namespace vesk
