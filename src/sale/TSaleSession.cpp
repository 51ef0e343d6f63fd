/*
 * Rings up a sale on a `TWorkingDocument`. Operator input is trimmed, looked up and stock-checked,
 * then either merged into an existing row through `AddAgain` or appended as a new line; row edits
 * go to the document, and its refusals become view messages. All methods share `document_`,
 * `currentRow_`, `lastProduct_` and `factor_`. `currentRow_` is either a valid row index or
 * nullopt. `lastProduct_` lets an empty input repeat the last add, and `factor_` comes from the
 * document's `HOSTEL_DAYS` parameter. The customer display is blanked whenever a document is set
 * and shows each non-divider line as it is added or increased.
 */
#include "sale/TSaleSession.h"

#include "data/TUtf8Text.h"
#include "documents/TDocument.h"
#include "log/Log.h"
#include "sale/ISaleServices.h"
#include "sale/ISaleView.h"
#include "sale/TCustomerDisplay.h"

#include <cstdlib>

namespace vesk {

// `document_` starts as a working document over no document, so `Document()` can dereference it
// before any document is set.
TSaleSession::TSaleSession(ISaleServices& services, ISaleView& view, const TSaleSettings& settings)
    : services_(services)
    , view_(view)
    , settings_(settings)
    , lookup_(services, settings)
    , document_(std::make_unique<TWorkingDocument>(nullptr)) {}

TSaleSession::~TSaleSession() = default;

// On failure nothing changes: the check comes before `lastProduct_` and the current document are
// touched.
bool TSaleSession::NewDocument() {
    auto document = services_.NewDocument();
    if (!document) {
        LogMessage(4, "(EditDoc) No new document of the default type");
        return false;
    }
    // Cleared so that an empty input cannot re-add a product from the previous document.
    lastProduct_.reset();
    SetDocument(std::move(document));
    return true;
}

// Copies each specification item into a sale line, then replaces the working document and points
// the current row at the first line.
void TSaleSession::SetDocument(std::unique_ptr<TDocument> document) {
    std::vector<TSaleLine> lines;
    if (document) {
        for (const auto& item : document->Specification()) {
            TSaleLine line;
            line.ProductId = item->ProductId;
            line.Name = item->Description;
            line.Qty = item->Qty;
            line.Factor = item->Factor;
            line.Tax = item->Tax;
            line.TaxIn = item->TaxIn;
            line.IsService = item->IsService;
            line.BillOfMaterials = item->BillOfMaterials;
            line.PricePurchaseNoTax = item->PricePurchaseNoTax;
            line.PricePurchase = item->PricePurchase;
            line.PricePurchaseOriginal = item->PricePurchaseOriginal;
            line.PriceRetail = item->PriceRetail;
            line.PriceRetailWithTax = item->PriceRetailWithTax.ToDouble();
            line.PriceRetailNoDiscount = item->PriceRetailOriginal;
            line.Discount = item->Discount;
            line.IsNew = item->IsNew;
            if (item->Product) {
                line.EAN = item->Product->EAN;
                line.EM = item->Product->EM;
                line.EM2 = item->Product->EM2;
                line.TypeParams = item->Product->TypeParams;
                line.Param2 = item->Product->Param2;
                line.CataloguePriceRetail = item->Product->PriceRetail;
                line.CataloguePriceWithTax = item->Product->PriceRetailWithTax;
            } else {
                line.CataloguePriceRetail = item->PriceRetailOriginal;
                line.CataloguePriceWithTax = Money::FromDouble(item->PriceRetailOriginal.ToDouble()
                                                                   * (1.0 + item->Tax / 100.0),
                                                               2, RoundingMode::TiesToEven);
            }
            lines.push_back(std::move(line));
        }
        // `atof` gives 0 for text that is not a number, so that, like any value of 0 or less,
        // falls back to 1; "3" gives 3 and "2.5" gives 2.5.
        factor_ = 1;
        const std::string nights = document->GetParam("HOSTEL_DAYS");
        if (!nights.empty()) {
            const double value = std::atof(nights.c_str());
            factor_ = value > 0 ? value : 1;
        }
    }
    document_ = std::make_unique<TWorkingDocument>(std::move(document));
    document_->SetLines(std::move(lines));
    // The working document is replaced before the rows are counted, so the current row refers to
    // the new lines.
    currentRow_ = document_->HasLines() ? std::optional<std::size_t>(0) : std::nullopt;
    ClearDisplay();
}

void TSaleSession::SetCurrentRow(std::optional<std::size_t> row) {
    // An index past the end clears the selection, e.g. row 5 with 3 lines gives nullopt.
    currentRow_ = row && *row < document_->LineCount() ? row : std::nullopt;
}

// Used after a delete: a missing or out-of-range row moves to the last line, e.g. deleting row 2
// of 3 leaves row 1 current.
void TSaleSession::KeepCurrentRowInRange() {
    if (!document_->HasLines()) {
        currentRow_.reset();
    } else if (!currentRow_ || *currentRow_ >= document_->LineCount()) {
        currentRow_ = document_->LineCount() - 1;
    }
}

bool TSaleSession::IsDivider(int productId) const {
    // An `ItemDividerId` of 0 or less means no divider, so a product id of 0 is never taken for
    // one.
    return settings_.ItemDividerId > 0 && productId == settings_.ItemDividerId;
}

bool TSaleSession::IsCompleteCode(std::string_view text) const {
    return lookup_.IsCompleteCode(text);
}

void TSaleSession::ShowOnDisplay(const TSaleLine& line) {
    SendToDisplay(TCustomerDisplay::ForProduct(
        line.Name, line.Qty,
        Money::FromDouble(line.PriceRetailWithTax, 2, RoundingMode::TiesToEven)));
}

// Adds the product's `AddedQuantity` to an existing row, but only after the stock check; a refusal
// leaves the row and the current row unchanged.
void TSaleSession::AddAgain(std::size_t row, const TSaleProduct& product) {
    const double quantity = product.AddedQuantity();
    const TStockVerdict verdict = document_->CheckStock(&product, quantity);
    if (!verdict.Allowed) {
        view_.ShowStockRefusal(verdict);
        return;
    }
    (void)document_->AddQuantity(row, quantity);
    currentRow_ = row;
    ShowOnDisplay(document_->Lines()[row]);
}

void TSaleSession::AddFromInput(std::string_view text) {
    const std::string input = TUtf8Text::Trim(text);
    // Empty input repeats `lastProduct_`. With `MultipleProducts` it adds to the current row,
    // otherwise to the row holding that product id; when there is no such row nothing happens.
    if (input.empty()) {
        if (!lastProduct_) {
            return;
        }
        std::optional<std::size_t> row;
        if (settings_.MultipleProducts) {
            row = currentRow_;
        } else {
            row = document_->FindRow(lastProduct_->Id);
        }
        if (row) {
            AddAgain(*row, *lastProduct_);
        }
        return;
    }
    // Typed or scanned text resets the scan mode to EAN and forgets the last product before the
    // lookup.
    scanMode_ = TScanMode::smEan;
    lastProduct_.reset();
    const auto product = lookup_.Find(input);
    // A found product already on a row at its catalogue price is merged into that row. A product
    // that was not found still goes to `AddItemToDocument`, which reports it.
    if (product) {
        if (const auto row =
                document_->FindRowAtCataloguePrice(product->Id, product->PriceRetail)) {
            AddAgain(*row, *product);
            return;
        }
    }
    AddItemToDocument(product);
}

void TSaleSession::AddItemToDocument(int productId) {
    auto product = services_.ProductById(productId);
    // Ids of 0 or less count as not found.
    if (product && product->Id <= 0) {
        product.reset();
    }
    AddItemToDocument(product);
}

void TSaleSession::AddItemToDocument(const std::optional<TSaleProduct>& product) {
    if (!product || product->Id <= 0) {
        view_.ShowMessage(TSaleMessage::ProductNotFound);
        return;
    }
    const bool divider = IsDivider(product->Id);
    double quantity = product->AddedQuantity();
    // The divider sells nothing, so it needs no stock.
    if (!divider && !product->IsService && product->BillOfMaterials == 0
        && !document_->CheckStock(&*product, quantity).Allowed) {
        if (!settings_.NoStockIsReturn) {
            view_.ShowMessage(TSaleMessage::NotOnStock);
            return;
        }
        if (!view_.ConfirmReturn()) {
            return;
        }
        quantity = -quantity;
    }
    view_.ShowStock(*product);
    // A divider line always gets quantity 0.
    TSaleLine line = TWorkingDocument::LineFromProduct(*product, divider ? 0 : quantity, factor_);
    line.IsDivider = divider;
    // A zero price with tax asks for a free price, e.g. 12.20 at 22% tax gives `PriceRetail`
    // 10.0000 at four decimals and clears the discount. If no price is given, the line keeps its
    // zero price.
    if (!divider && line.PriceRetailWithTax == 0) {
        if (const auto price = view_.AskFreePrice()) {
            line.PriceRetailWithTax = price->ToDouble();
            line.PriceRetail = RoundDecimals(price->ToDouble() / (1.0 + line.Tax / 100.0), 4,
                                             RoundingMode::TiesToEven);
            line.PriceRetailNoDiscount =
                Money::FromDouble(line.PriceRetail, RoundingMode::TiesToEven);
            line.Discount = 0;
        }
    }
    // A return gets a row of its own, never folded into a sale of the same product.
    if (!settings_.MultipleProducts && !divider && quantity > 0) {
        // Merging is done by product id and the line's price with tax.
        if (const auto row = document_->FindMergeRow(product->Id, line.PriceRetailWithTax)) {
            lastProduct_ = product;
            AddAgain(*row, *product);
            return;
        }
    }
    const std::size_t row = document_->Append(std::move(line));
    currentRow_ = row;
    lastProduct_ = product;
    // The new row becomes current and its product the last product before the quantity prompt,
    // which receives the row index.
    if (settings_.AskQtyOnAdd) {
        view_.AskQuantity(row);
    }
    if (!divider) {
        ShowOnDisplay(document_->Lines()[row]);
    }
}

void TSaleSession::AddDivider() {
    // Does nothing when no divider is configured.
    if (settings_.ItemDividerId > 0) {
        AddItemToDocument(settings_.ItemDividerId);
    }
}

void TSaleSession::DeleteRow(std::size_t row) {
    if (document_->Delete(row)) {
        KeepCurrentRowInRange();
    }
}

// A missing row is ignored.
void TSaleSession::ChangeQuantity(std::size_t row, double quantity, double factor) {
    const TSaleLine* line = document_->Line(row);
    if (!line) {
        return;
    }
    if (quantity == 0) {
        DeleteRow(row);
        return;
    }
    // Only the increase is checked, e.g. a row of 3 changed to 5 checks stock for 2. The product
    // is reloaded by id, and null is passed when it no longer exists.
    const double added = quantity - line->Qty;
    // Only more of a product needs stock; taking some back never does.
    if (added > 0 && !document_->IgnoreStock() && !line->IsService && line->BillOfMaterials == 0) {
        const auto product = services_.ProductById(line->ProductId);
        const TStockVerdict verdict = document_->CheckStock(product ? &*product : nullptr, added);
        if (!verdict.Allowed) {
            view_.ShowStockRefusal(verdict);
            return;
        }
    }
    (void)document_->SetQuantity(row, quantity, factor);
}

// Turns a refusal into its message. `None` and `NoRow` pass silently. The refusal is returned
// unchanged so the caller can react to it.
TSaleRefusal TSaleSession::Refused(TSaleRefusal refusal) {
    switch (refusal) {
    case TSaleRefusal::FreePrice:
        view_.ShowMessage(TSaleMessage::FreePriceNoDiscount);
        break;
    case TSaleRefusal::ZeroQuantity:
        view_.ShowMessage(TSaleMessage::ZeroQuantityAmount);
        break;
    case TSaleRefusal::ZeroTotal:
        view_.ShowMessage(TSaleMessage::ZeroTotalDiscount);
        break;
    case TSaleRefusal::None:
    case TSaleRefusal::NoRow:
        break;
    }
    return refusal;
}

TSaleRefusal TSaleSession::DiscountPercent(std::size_t row, double percent) {
    return Refused(document_->SetDiscountPercent(row, percent));
}

TSaleRefusal TSaleSession::DiscountAmount(std::size_t row, Money amount) {
    return Refused(document_->SetDiscountAmount(row, amount));
}

TSaleRefusal TSaleSession::LineAmount(std::size_t row, Money amount) {
    return Refused(document_->SetLineAmount(row, amount));
}

// The document discount percent has no refusal to report.
void TSaleSession::DocumentDiscountPercent(double percent) {
    document_->SetDocumentDiscountPercent(percent);
}

TSaleRefusal TSaleSession::DocumentDiscountAmount(Money amount) {
    return Refused(document_->SetDocumentDiscountAmount(amount));
}

void TSaleSession::SendToDisplay(const ISaleServices::TDisplayLines& lines) {
    if (!settings_.UseDisplay) {
        return;
    }
    // A failed send is only logged; callers are not told.
    if (!services_.ShowOnDisplay(lines)) {
        LogMessage(3, "(SendToDisplay): the display lines were not sent");
    }
}

void TSaleSession::ClearDisplay() {
    SendToDisplay(TCustomerDisplay::Blank());
}

} // namespace vesk
