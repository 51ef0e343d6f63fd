/*
 * Runs the stock-side steps around a document save. Before the core write, PreProcessing stamps
 * the fiscal device, saves changed tax rates, builds a linked price-adjustment document and writes
 * item prices into products. After the write, StockProcessing recalculates stock, and
 * ExtraProcessing builds production sheets and stock-change documents from bills of materials and
 * moves payments. After the commit, PostProcessing registers fiscal documents, links the
 * adjustment and updates a bill's product. It also tracks use of the source document, copies box
 * files and sends lines to other databases. FreshLinked builds each generated document after
 * deleting the earlier one of that type, and nestedBuild_ limits how deeply ExtraProcessing may be
 * re-entered.
 */
#include "stock/TDocProcessing.h"

#include "data/Money.h"
#include "data/TDataset.h"
#include "data/TMoneyFormatter.h"
#include "data/TTableManager.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "documents/TDocument.h"
#include "fiscal/TFursResender.h"
#include "log/Log.h"
#include "stock/TStockItem.h"
#include "stock/TStockManager.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace vesk {
namespace {

/// Documents built from bills of materials may hold bills themselves; a bill that contains
/// itself must not expand forever.
constexpr int kMaxNestedBuild = 8;

using P = TDocumentProperty;

// The whole text must be consumed. "12" gives true, while "12x" and "" give false. strtoll skips
// leading whitespace, so " 12" also passes.
bool ParseWholeNumber(const std::string& text, long long& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0';
}

/// A decimal number with "." or "," as separator.
double ParseDecimal(std::string text) {
    // Commas become dots before strtod, so "7,5" gives 7.5. Text that does not parse gives 0.
    for (auto& c : text) {
        if (c == ',') {
            c = '.';
        }
    }
    return std::strtod(text.c_str(), nullptr);
}

// getline yields no final empty part after a trailing separator. "a-b-" gives a and b, "a--b"
// gives a, "" and b, and empty text gives no parts.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

} // namespace

TDocProcessing::TDocProcessing(TDocManager& documents, IDocEnvironment& environment,
                               TStockManager& stock, TTableManager& tables,
                               TDocProcessingSettings settings)
    : documents_(documents)
    , environment_(environment)
    , stock_(stock)
    , tables_(tables)
    , settings_(std::move(settings)) {}

// Takes the highest-numbered document of the inventory-result type in the current business year
// and returns its Uniq. A missing type, a missing document or a header that fails to load all give
// 0.
int TDocProcessing::LastInventoryDoc() {
    const int type = documents_.DocTypeDAL().GetDocTypeFromProperty("INVENTORY_RESULT");
    if (type <= 0) {
        return 0;
    }
    const int year = documents_.GetBusinessYear();
    const int number = documents_.DocumentDAL().GetDocMax(year, type);
    if (number <= 0) {
        return 0;
    }
    auto header = documents_.LoadHeader(year, type, number);
    return header ? header->Uniq : 0;
}

// Accepts 1 to 64 ASCII letters, digits, "_" or "$", and nothing else.
bool TDocProcessing::IsValidSchemaName(const std::string& name) {
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                             || (c >= '0' && c <= '9') || c == '_' || c == '$';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// A reference is exactly three dash-separated whole numbers. "7-3-12" and "7-3-0" pass, while
// "7-3" and "7-0-1" fail.
bool TDocProcessing::IsDocReference(const std::string& link) {
    const auto parts = Split(link, '-');
    long long year = 0, type = 0, number = 0;
    return parts.size() == 3 && ParseWholeNumber(parts[0], year) && ParseWholeNumber(parts[1], type)
           && ParseWholeNumber(parts[2], number) && year >= 1 && type >= 1 && number >= 0;
}

// An empty or non-numeric variable gives defaultValue.
int TDocProcessing::VariableInt(const std::string& name, int defaultValue) {
    long long value = 0;
    return ParseWholeNumber(tables_.GetVariable(name, true), value) ? static_cast<int>(value)
                                                                    : defaultValue;
}

// daysNow_, when set, replaces the clock. Flooring to a whole day lets it be compared with floored
// document dates.
double TDocProcessing::Today() const {
    return std::floor(daysNow_ ? daysNow_() : TDateTime::Now().Days());
}

// A document whose type cannot be resolved counts as not moving stock.
bool TDocProcessing::MovesStock(const TDocument& document) const {
    const auto* type = document.DocType();
    return type && type->StockInfluence != TDocStockInfluence::dsiNoInfluence;
}

// --- before the core write -----------------------------------------------------------------

bool TDocProcessing::PreProcessing(TDocument& document) {
    // Stamping happens before the price flags are checked, so documents without them are stamped
    // too.
    if (fiscal_) {
        fiscal_->StampDevice(document);
    }
    const bool retail = document.Has(P::dpRecalcRetailPrices);
    const bool purchase = document.Has(P::dpRecalcPurchasePrices);
    if (!retail && !purchase) {
        return true;
    }
    // Production and internal-move documents get the company's own partner before prices are
    // worked out.
    if (document.Has(P::dpProductionOrder) || document.Has(P::dpProductionSheet)
        || document.Has(P::dpInternalMove)) {
        LogMessage(3, "(PreProcessing) Specifics");
        document.Partner = environment_.LoadPartner(settings_.CompanyPartnerId);
    }
    // The adjustment is built from the purchase prices before they are written into products. Its
    // failure stops the save.
    if (document.Status != kDocStatusCancellation && purchase && !document.Has(P::dpInventoryResult)
        && !document.Has(P::dpSkipNivelacija) && !CreateDocNivelacija(document)) {
        return false;
    }
    // Days are compared as whole numbers. With DateExpire at day 100.7 and Today 100, the record
    // applies now and the document is closed. At Today 99 it waits.
    if (!MovesStock(document) && Today() >= std::floor(document.DateExpire.Days())
        && document.Status != kDocStatusClosed) {
        return ApplyPriceChangeRecord(document);
    }
    if (MovesStock(document)) {
        LogMessage(3, "(PreProcessing) Price changes");
        return CalculateDocPrices(document);
    }
    return true;
}

// For retail price records, each NotesEx line NAME=old|new|x is read as a tax rate change. For
// example, "A=22|9,5|x" saves rate A as 9.5 with "x". Lines without "=" or with fewer than three
// fields are skipped. A trailing "\r" from CRLF text is cut from the last field. Old and new rates
// that are equal and non-zero save nothing.
bool TDocProcessing::ApplyPriceChangeRecord(TDocument& document) {
    if (document.Has(P::dpRecalcRetailPrices)) {
        LogMessage(3, "(PreProcessing) Samo zapisniki oz. dokumenti za spremembe PC");
        if (document.Partner) {
            document.Partner->Id = settings_.CompanyPartnerId;
        }
        LogMessage(3, "(PreProcessing) Calc retail prices");
        LogMessage(3, "(PreProcessing) Samo zapisniki - DDV");
        for (const auto& line : Split(document.NotesEx, '\n')) {
            const auto equals = line.find('=');
            if (equals == std::string::npos) {
                continue;
            }
            auto name = line.substr(0, equals);
            auto fields = Split(line.substr(equals + 1), '|');
            while (!fields.empty() && !fields.back().empty() && fields.back().back() == '\r') {
                fields.back().pop_back();
            }
            if (fields.size() < 3) {
                continue;
            }
            const double oldRate = ParseDecimal(fields[0]);
            const double newRate = ParseDecimal(fields[1]);
            if ((oldRate != newRate || oldRate == 0)
                && !tables_.SaveTax(name, fields[2], newRate)) {
                LogMessage(4, "(PreProcessing) VAT rate " + name + " not saved");
                return false;
            }
        }
    } else {
        LogMessage(3, "(PreProcessing) Purchase price changes");
    }
    if (!CalculateDocPrices(document)) {
        return false;
    }
    // The record is closed only after every price was saved, so a failed run can be applied again.
    document.Status = kDocStatusClosed;
    return true;
}

// Writes each line's prices into its product. Inventory results copy all prices. Other documents
// write purchase and retail prices as flagged, unless a newer document of this type already
// changed that product. A product that fails to load is only logged, but a failed save, or a
// missing last-change date, stops the rest with false.
bool TDocProcessing::CalculateDocPrices(TDocument& document) {
    const bool retail = document.Has(P::dpRecalcRetailPrices);
    const bool purchase = document.Has(P::dpRecalcPurchasePrices);
    const bool inventory = document.Has(P::dpInventoryResult);
    // The prices from purchase (ApplyPricesToDoc) were applied once by the save itself.
    std::unique_ptr<TDataset> cache;
    // Retail-only and inventory documents load all their products with one query, using an In list
    // of the line product ids.
    if (document.ItemCount() > 0 && retail && (!purchase || inventory)) {
        LogMessage(1, "(CalculateDocPrices) Caching stock items...");
        TListCondition ids{TStockColumn::Id, TListCompare::In};
        for (const auto& item : document.Specification()) {
            ids.Values.emplace_back(std::int64_t{item->ProductId});
        }
        cache = stock_.ViewSql({ids}, false, 0);
    }
    LogMessage(1, "(CalculateDocPrices) Recalculating item prices...");
    std::map<int, Money> lastChange; // products already moved forward by an earlier line
    for (const auto& itemPointer : document.Specification()) {
        const auto& item = *itemPointer;
        auto product =
            cache ? TStockManager::LoadCached(*cache, item.ProductId) : stock_.Load(item.ProductId);
        if (!product) {
            LogMessage(4, "Error while processing item: " + std::to_string(item.ProductId));
            continue;
        }
        // Only the input tax follows the line here. The retail tax is set further down, and only
        // for retail documents.
        if (product->Tax() != item.Tax && !document.Has(P::dpTaxNoSave)) {
            LogMessage(3, "(CalculateDocPrices) Updating taxes. ProductId="
                              + std::to_string(item.ProductId)
                              + ": StkItm.Tax=" + std::to_string(product->Tax())
                              + " --> DocItm.Tax=" + std::to_string(item.Tax));
            product->SetTaxIn(item.TaxIn);
        }
        if (inventory) {
            product->PricePurchaseNoTax = item.PricePurchaseNoTaxRebate;
            product->SetPricePurchase(item.PricePurchase.ToDouble());
            product->SetPriceRetail(item.PriceRetail);
            product->SetPriceRetailWithTax(item.PriceRetailWithTax.ToDouble());
        } else {
            const auto last =
                documents_.DocumentDAL().GetLastDocArtDate(document.DocTypeId(), item.ProductId);
            // An empty result, as opposed to an older date, means the look-up failed, and the
            // whole recalculation stops.
            if (!last) {
                return false;
            }
            if (document.DateDocument() < *last) {
                continue; // a newer document of this type has set the prices already
            }
            product->LastChangeDate = document.DateDocument();
            if (purchase && !item.IsService) {
                const auto previous = documents_.DocumentDAL().GetLastPrice(
                    document.Uniq, item.ProductId, document.DateDocument());
                if (previous) {
                    product->SetPricePurchase(previous->PricePurchase.ToDouble());
                    product->PricePurchaseNoTax = previous->PricePurchaseNoTax;
                }
                product->PricePurchaseOri = item.PricePurchaseNoTax;
                product->DefaultRebate = item.Rebate1;
                product->SetTaxIn(item.TaxIn);
            }
            if (purchase) {
                // The till always values stock at the last purchase price.
                product->PricePurchaseNoTax = item.PricePurchaseNoTaxRebateCost;
                product->SetTaxIn(item.TaxIn);
                product->SetPricePurchase(item.PricePurchase.ToDouble());
            }
            if (retail) {
                product->SetPriceRetail(item.PriceRetail);
                product->SetPriceRetailWithTax(item.PriceRetailWithTax.ToDouble());
                if (!document.Has(P::dpTaxNoSave)) {
                    product->SetTax(item.Tax);
                }
            }
        }
        // A zero retail price is only logged, and the product is still saved.
        if (product->PriceRetail().IsZero()) {
            LogMessage(4, "PC=0, Doc: " + document.DocUniqId()
                              + ", ProductId=" + std::to_string(item.ProductId));
        }
        if (stock_.Save(*product, false, true, false, false) == 0) {
            LogMessage(4, "(CalculateDocPrices) product " + std::to_string(item.ProductId)
                              + " not saved");
            return false;
        }
    }
    return true;
}

// Builds a new document of typeId owned by the company partner. It is linked to source by its
// DocUniqId and dated like source, and its expiry is never before that date. An earlier document
// of the type linked to source is deleted first, and null is returned if that deletion fails.
std::unique_ptr<TDocument> TDocProcessing::FreshLinked(int typeId, const TDocument& source) {
    // A document without its number yet has nothing linked to it; looking for its
    // provisional number could find what an earlier failed attempt left behind.
    auto old = source.DocId() > 0 ? documents_.Load(typeId, source.DocUniqId()) : nullptr;
    if (old && old->Uniq > 0) {
        // Its stock is taken back with it; the new one moves its own.
        if (!documents_.Delete(false, true, false, *old)) {
            LogMessage(4, "Linked document " + old->DocUniqId() + " not deleted");
            return nullptr;
        }
    }
    auto linked = documents_.New(typeId, settings_.CompanyPartnerId);
    linked->Link = source.DocUniqId();
    linked->SetDateDocument(source.DateDocument());
    if (linked->DateExpire < linked->DateDocument()) {
        linked->DateExpire = linked->DateDocument();
    }
    return linked;
}

// Revalues stock already held at the old purchase price whenever a purchase changes it. Each
// adjustment line carries the quantity on stock before this line, and the price difference as its
// price. For example, with 10 on stock at 5.00, a first line of 4 at 6.00 gives 10 at 1.00. A
// second line of that product, 2 at 7.00, gives 14 at 1.00, because the earlier line's quantity
// and price count as prior. Lines with no stock, no earlier price, a different tax or no
// difference are left out.
bool TDocProcessing::CreateDocNivelacija(TDocument& document) {
    if (document.Has(P::dpNivelacija) || document.Has(P::dpInventoryResult)) {
        return true;
    }
    LogMessage(3, "Izdelava nivelacije za " + document.DocUniqId());
    if (!documents_.GetDocType("STOCK_PRICE_RECALC")) {
        return true;
    }
    constexpr int kAdjustmentType = 89;
    auto adjustment = FreshLinked(kAdjustmentType, document);
    if (!adjustment) {
        return false;
    }
    // Dates are kept in days, so 2/86400 of a day puts the adjustment two seconds before the
    // purchase document.
    adjustment->SetDateDocument(TDateTime(document.DateDocument().Days() - 2.0 / 86400.0));
    adjustment->DateExpire = adjustment->DateDocument();
    // The last inventory document is passed to each stock look-up for this document's lines.
    const int inventory = LastInventoryDoc();
    if (document.ItemCount() > 0) {
        LogMessage(1, "(CreateDocNivelacija) Caching stock items...");
    }
    for (std::size_t i = 0; i < document.ItemCount(); ++i) {
        const auto& item = document.Item(i);
        auto& dal = documents_.DocumentDAL();
        const auto last = dal.GetLastPrice(document.Uniq, item.ProductId, document.DateDocument());
        auto product = stock_.Load(item.ProductId);
        const auto stock =
            dal.GetLastStock(item.ProductId, document.DateDocument(), document.Uniq, inventory);
        if (!product || !stock) {
            LogMessage(4, "Error while processing item: " + std::to_string(item.ProductId));
            continue;
        }
        Money previousWithTax = last ? last->PricePurchase : product->PricePurchase();
        Money previousNoTax = last ? last->PricePurchaseNoTax : product->PricePurchaseNoTax;
        double qty = *stock;
        for (std::size_t j = 0; j < i; ++j) {
            const auto& earlier = document.Item(j);
            if (earlier.ProductId == item.ProductId) {
                qty += earlier.Qty;
                previousNoTax = earlier.PricePurchaseNoTaxRebate;
                previousWithTax = earlier.PricePurchase;
            }
        }
        if (qty <= 0 || previousWithTax.IsZero()) {
            continue; // nothing on stock to revalue, or no earlier price
        }
        const Money differenceWithTax = item.PricePurchase - previousWithTax;
        const Money differenceNoTax = item.PricePurchaseNoTaxRebateCost - previousNoTax;
        if (product->Tax() != item.Tax) {
            LogMessage(3, "(CreateDocNivelacija) Taxes not equal - skipping. ProductId="
                              + std::to_string(item.ProductId)
                              + "StkItm.Tax=" + std::to_string(product->Tax())
                              + "DocItm.Tax=" + std::to_string(item.Tax));
            continue;
        }
        LogMessage(2, "Nivelacija: Stock price: " + TMoneyFormatter::ToPlain(differenceWithTax)
                          + ", Prevzemnica price: " + TMoneyFormatter::ToPlain(item.PricePurchase));
        if (differenceWithTax.IsZero()) {
            continue;
        }
        LogMessage(2, "Nivelacija: ProductId: " + std::to_string(item.ProductId)
                          + ", Stock: " + std::to_string(qty)
                          + ", @ NC: " + TMoneyFormatter::ToPlain(differenceWithTax));
        TDocItem::TLoadedValues values;
        values.ProductId = item.ProductId;
        values.Description = product->Description;
        values.Qty = qty;
        values.PricePurchaseNoTax = differenceNoTax.ToDouble();
        values.PricePurchaseNoTaxRebate = differenceNoTax.ToDouble();
        values.PricePurchaseNoTaxRebateCost = differenceNoTax.ToDouble();
        values.TaxIn = product->Tax();
        values.PricePurchaseOriginal = differenceWithTax.ToDouble();
        values.PricePurchase = differenceWithTax.ToDouble();
        values.Tax = product->Tax();
        adjustment->AddSpecification(std::make_unique<TDocItem>(adjustment.get(), values));
    }
    adjustment->RecalcDocValues();
    // An empty or zero-valued adjustment is not saved, and document.Nivelacija is cleared so that
    // PostProcessing does not relink an old one.
    if (adjustment->ItemCount() == 0 || adjustment->ValuePurchase.IsZero()) {
        LogMessage(2, "Nivelacija ne bo shranjena, ker nima postavk. Veza na dok: "
                          + adjustment->Link);
        document.Nivelacija = 0;
        return true;
    }
    const int saved = documents_.Save(adjustment.get(), false, false);
    if (saved <= 0) {
        return false;
    }
    // The saved id is kept so that PostProcessing can relink the adjustment once the document has
    // its final number.
    document.Nivelacija = saved;
    return true;
}

// --- after the core write ------------------------------------------------------------------

bool TDocProcessing::StockProcessing(TDocument& document) {
    const auto* type = document.DocType();
    if (!type) {
        return true;
    }
    if (type->Group == "BILLS") {
        return true; // sales bills move stock through their stock-change documents
    }
    // This is the counterpart of the future-dated branch in PreProcessing. A retail price record
    // that does not move stock and expires after today has nothing to process yet.
    if (!MovesStock(document) && document.Has(P::dpRecalcRetailPrices)
        && !document.Has(P::dpRecalcPurchasePrices) && !document.Has(P::dpInventoryResult)
        && std::floor(document.DateExpire.Days()) > Today()) {
        LogMessage(2, "Skipping stock processing for doc " + document.DocUniqId());
        return true;
    }
    if (document.Has(P::dpInventoryResult)) {
        // An inventory result sets stock from its own lines, rather than moving it.
        return stock_.SetStocksFromDoc(document.Uniq);
    }
    if (MovesStock(document)) {
        const bool konsig = document.IsKonsig();
        LogMessage(1, "Recalculating Doc (id: " + std::to_string(document.Uniq)
                          + ", konsig: " + (konsig ? "1" : "0") + ")");
        // Stock is recalculated from the last inventory date, in the consignment stock when the
        // document is a consignment one.
        return stock_.RecalcDocStocks(document.Uniq, konsig, documents_.DateLastInventory());
    }
    return true;
}

bool TDocProcessing::ExtraProcessing(TDocument& document) {
    // The counter is raised before the generated documents are saved, so re-entered calls see the
    // depth. At kMaxNestedBuild, which is 8, a further level fails.
    if (nestedBuild_ >= kMaxNestedBuild) {
        LogMessage(4, "(ExtraProcessing) bills of materials nested too deep in "
                          + document.DocUniqId());
        return false;
    }
    ++nestedBuild_;
    bool ok = true;
    if (document.Has(P::dpProductionOrder)) {
        LogMessage(1, "Creating production sheet for doc (id: " + std::to_string(document.Uniq));
        ok = CreateProductionSheet(document);
    }
    const auto* type = document.DocType();
    // Stock-change documents are built only for stock-moving documents that are flagged
    // direct-detail or whose type id is 88.
    if (ok && MovesStock(document)
        && (document.Has(P::dpDirectDetail) || (type && type->Id == 88))) {
        const std::string text =
            "Creating stock change for doc (id: " + std::to_string(document.Uniq);
        LogMessage(1, text);
        tables_.Log({}, 3, text);
        ok = CreateStockChange(document);
    }
    // Payments move only when the earlier steps succeeded. The counter is lowered on every path
    // that raised it.
    ok = ok && MovePayments(document);
    --nestedBuild_;
    return ok;
}

// Only a document linked by a year-type-number reference to a source flagged for payment copying
// moves payments. A missing mover is logged and still counts as success.
bool TDocProcessing::MovePayments(const TDocument& document) {
    if (!IsDocReference(document.Link)) {
        return true;
    }
    auto source = documents_.LoadHeaderLink(document.Link);
    if (!source || source->Uniq <= 0 || !source->Has(P::dpCopyPayments)) {
        return true;
    }
    if (!paymentMover_) {
        LogMessage(3, "(ExtraProcessing) payments of " + source->DocUniqId() + " not moved to "
                          + document.DocUniqId() + ": no payment manager");
        return true;
    }
    // Inside the save's transaction: the payments move with the document or not at all.
    if (!paymentMover_(source->Uniq, document.Uniq, document.DocUniqId())) {
        LogMessage(4, "(ExtraProcessing) payments of " + source->DocUniqId()
                          + " could not be moved to " + document.DocUniqId());
        return false;
    }
    return true;
}

// Every bill line is multiplied by the ordered quantity, so a line of 2 in a bill ordered 3 times
// gives 6 on the sheet. Lines without a bill, or whose bill does not load, add nothing.
bool TDocProcessing::CreateProductionSheet(TDocument& document) {
    if (!documents_.GetDocType("PRODUCTION_ORDER")) {
        return true;
    }
    auto sheet = FreshLinked(documents_.Documents().ProductionSheet, document);
    if (!sheet) {
        return false;
    }
    for (const auto& item : document.Specification()) {
        if (item->BillOfMaterials <= 0) {
            continue;
        }
        auto bill = documents_.LoadInternal(item->BillOfMaterials);
        if (!bill || bill->Uniq <= 0) {
            continue;
        }
        for (const auto& line : bill->Specification()) {
            auto copy = line->Clone(sheet.get());
            copy->Qty = line->Qty * item->Qty;
            sheet->AddSpecification(std::move(copy));
        }
    }
    sheet->RecalcDocValues();
    return documents_.Save(sheet.get(), true, false) > 0;
}

// Expands the bills of a document's lines into one linked stock-change document, priced at each
// component's current purchase price. Quantities are negated when the change type's stock
// influence differs from the source's. For example, 2 per bill times 3 ordered gives -6.
bool TDocProcessing::CreateStockChange(TDocument& document) {
    const int changeType = documents_.Documents().StockChange;
    auto change = FreshLinked(changeType, document);
    if (!change) {
        return false;
    }
    // A freshly built change that is not open is left alone and counts as success.
    if (change->Status != kDocStatusOpen) {
        return true;
    }
    const auto* changeDocType = change->DocType();
    const auto* sourceType = document.DocType();
    const bool negate =
        changeDocType && sourceType && changeDocType->StockInfluence != sourceType->StockInfluence;
    for (const auto& item : document.Specification()) {
        auto bill =
            item->BillOfMaterials != 0 ? documents_.LoadInternal(item->BillOfMaterials) : nullptr;
        // A missing bill is logged, and an SMS goes out when a phone number is configured. The SMS
        // result is ignored and the line is skipped.
        if (item->BillOfMaterials != 0 && !bill) {
            const std::string missing = "Račun " + document.DocUniqId() + ", manjka BoM "
                                        + std::to_string(item->BillOfMaterials) + " za produkt "
                                        + std::to_string(item->ProductId);
            tables_.Log({}, 3, missing);
            if (!settings_.MissingBomSmsPhone.empty()) {
                (void)tables_.SendSMS(settings_.MissingBomSmsPhone,
                                      settings_.SchemaName + ": " + missing);
            }
        }
        if (!bill || bill->Uniq <= 0 || bill->Status != kDocStatusOpen) {
            continue;
        }
        if (!item->IsService) {
            LogMessage(3, "Warning! Product " + std::to_string(item->ProductId)
                              + " is not a service! Possible double stock change! Doc id: "
                              + std::to_string(document.Uniq));
        }
        for (const auto& line : bill->Specification()) {
            auto copy = line->Clone(change.get());
            copy->PricePurchase = Money::FromDouble(stock_.GetPricePurchase(line->ProductId));
            copy->Qty = line->Qty * item->Qty * (negate ? -1 : 1);
            change->AddSpecification(std::move(copy));
        }
    }
    // Nothing is saved when no line had an open bill.
    if (change->ItemCount() == 0) {
        return true;
    }
    change->RecalcDocValues();
    return documents_.Save(change.get(), true, false) > 0;
}

bool TDocProcessing::ClearAllStocks(bool konsig) {
    return stock_.ClearAllStocks(konsig);
}

bool TDocProcessing::InvalidateStocks(const TDocument& document) {
    return stock_.InvalidateDocumentStock(document);
}

// --- after the commit ----------------------------------------------------------------------

bool TDocProcessing::RegisterFiscal(TDocument& document) {
    // Expects fiscal_ to be set, and PostProcessing checks it before calling. Registration works
    // on the document reloaded from storage. Its ZOI and FursId are copied back only when
    // non-empty, while EOR, the three registration params and the warnings are always copied back.
    // The result is false when registration failed, even though these fields were copied.
    LogMessage(1, "(PostProcessing) TAX processing");
    auto copy = documents_.Load(document.Uniq);
    if (!copy) {
        LogMessage(4, "(PostProcessing) Error: document " + document.DocUniqId() + " not loaded");
        return false;
    }
    LogMessage(1, "(PostProcessing) Calling DavcnaBlagajna.SendToFurs...");
    const bool registered = fiscal_->RegisterSaved(*copy);
    LogMessage(1, "(PostProcessing) Call finished, setting ZOI, EOR and FursID");
    if (!copy->ZOI.empty()) {
        document.ZOI = copy->ZOI;
    }
    if (!copy->FursId.empty()) {
        document.FursId = copy->FursId;
    }
    document.EOR = copy->EOR;
    for (const char* name : {"FURS_TIME_MS", "FURS_SENT_TIME", "FURS_VKR_ID"}) {
        if (const auto at = copy->HasParam(name); at >= 0) {
            const auto& param = copy->Params[static_cast<std::size_t>(at)];
            document.AddParam(name, param.ParValue, param.Extra, param.Index, param.Visible);
        }
    }
    document.Warnings.insert(document.Warnings.end(), copy->Warnings.begin(), copy->Warnings.end());
    if (!registered) {
        LogMessage(4, "(PostProcessing) Error: " + document.DocUniqId() + " has no EOR");
        return false;
    }
    LogMessage(1, "(PostProcessing) Setting successful ZOI=" + document.ZOI
                      + ", EOR=" + document.EOR + " and FursID=" + document.FursId);
    return true;
}

bool TDocProcessing::PostProcessing(TDocument& document, bool rebuild, bool wasNew) {
    (void)rebuild;
    bool result = true;
    LogMessage(1, "(PostProcessing) Step fiscal registers");
    // A document that already has an EOR is not registered again.
    if (fiscal_ && fiscal_->Active() && !document.SkipFurs && document.Has(P::dpTaxReport)
        && document.EOR.empty()) {
        result = RegisterFiscal(document);
    }
    LogMessage(1, "(PostProcessing) Step aquisition");
    // The adjustment's header is saved again with the document's current DocUniqId as its link.
    if (document.Nivelacija > 0) {
        LogMessage(1, "(PostProcessing) Starting nivelacija processing...");
        if (auto adjustment = documents_.LoadHeader(document.Nivelacija)) {
            adjustment->Link = document.DocUniqId();
            if (documents_.SaveHeader(*adjustment) <= 0) {
                result = false;
            }
        }
    }
    LogMessage(1, "(PostProcessing) Step BoM");
    if (document.Has(P::dpBillOfMaterials)) {
        LogMessage(1, "(PostProcessing) Starting BoM processing...");
        // For a bill of materials, Link holds the product id, and atoi gives 0 for text that does
        // not start with digits, which skips the update. The product takes the bill's purchase
        // value as its purchase price and points at this bill.
        const int productId = std::atoi(document.Link.c_str());
        if (productId > 0) {
            if (auto product = stock_.Load(productId)) {
                product->SetPricePurchase(document.ValuePurchase.ToDouble());
                product->BillOfMaterials = document.Uniq;
                // Not its stock: the snapshot loaded here would overwrite what the save moved.
                if (stock_.Save(*product, true, true, false, true) == 0) {
                    result = false;
                }
            }
        }
    }
    // Proformas are offered only for a newly saved, open summary document.
    if (wasNew && document.Has(P::dpSummary) && document.Status == kDocStatusOpen) {
        documents_.OfferProformasToBill(document);
    }
    // These later steps run even after earlier failures, which only change the result. The
    // ProcessDoc call's own result is ignored.
    TrackSource(document);
    CopyBoxFiles(document);
    if (document.Has(P::dpMultiDb)) {
        SendMultiDb(document);
    }
    (void)tables_.ExecSql("CALL ProcessDoc(" + std::to_string(document.Uniq) + ")");
    LogMessage(1, "(PostProcessing) Finishing");
    return result;
}

// Without dpTrackUsing, the source counts as used. With it, the source counts as used only if it
// is of another type, tracks use, is open and DocTotallyUsed says so. Colour tracking then sets
// its category from TRACKCOLOR_DONE or TRACKCOLOR_USED, defaulting to 3 and 2. A used source
// flagged close-on-use is locked.
void TDocProcessing::TrackSource(TDocument& document) {
    if (!IsDocReference(document.Link) || document.Status == kDocStatusCancelled
        || document.Status == kDocStatusCancellation) {
        return;
    }
    auto source = documents_.LoadHeaderLink(document.Link);
    if (!source) {
        return;
    }
    bool used = true;
    if (document.Has(P::dpTrackUsing)) {
        used = false;
        if (source->DocTypeId() != document.DocTypeId() && source->Has(P::dpTrackUsed)
            && source->Status == kDocStatusOpen) {
            used = documents_.DocTotallyUsed(*source, 0);
            if (source->Has(P::dpTrackColor)) {
                source->Category =
                    used ? VariableInt("TRACKCOLOR_DONE", 3) : VariableInt("TRACKCOLOR_USED", 2);
                (void)documents_.DocumentDAL().UpdateCategory(*source);
            }
        }
    }
    if (used && source->Has(P::dpCloseOnUse) && source->Status != kDocStatusCancelled) {
        LogMessage(1, "(PostProcessing) Document " + source->DocUniqId()
                          + " locked due total usage...");
        (void)documents_.Lock(source->Uniq);
    }
}

void TDocProcessing::CopyBoxFiles(const TDocument& document) {
    if (settings_.BoxFolder.empty()) {
        return;
    }
    namespace fs = std::filesystem;
    for (const auto& param : document.Params) {
        // The name is matched anywhere, not only at its start.
        if (param.ParName.find("VESKBOX_") == std::string::npos) {
            continue;
        }
        const fs::path file(param.ParValue);
        // A bare file name without a folder is skipped.
        if (!file.has_parent_path() || !file.has_filename()) {
            continue;
        }
        std::error_code error;
        // Only the base name of the stored path reaches the box folder.
        const fs::path folder = fs::path(settings_.BoxFolder) / document.DocUniqId();
        fs::create_directories(folder, error);
        fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing, error);
        // Copy errors are only logged, and the save's result is not changed.
        if (error) {
            LogMessage(3, "(PostProcessing) " + file.filename().string()
                              + " not copied: " + error.message());
        }
    }
}

void TDocProcessing::SendMultiDb(const TDocument& document) {
    // Each distinct serial number on a line names a target database. The set removes duplicates,
    // so each target gets one document.
    std::set<std::string> targets;
    for (const auto& item : document.Specification()) {
        if (!item->SerialNumber.empty()) {
            targets.insert(item->SerialNumber);
        }
    }
    // A non-numeric MULTIDB_TARGET_DOC_TYPE variable falls back to 108.
    const int targetType = VariableInt("MULTIDB_TARGET_DOC_TYPE", 108);
    for (const auto& target : targets) {
        if (target == settings_.SchemaName) {
            continue;
        }
        // The name becomes a topic level: "/", "+", "#" or anything else that is no schema
        // name would send the lines somewhere else.
        if (!IsValidSchemaName(target)) {
            LogMessage(4, "(PostProcessing) \"" + target + "\" is no database name, lines of "
                              + document.DocUniqId() + " not sent");
            continue;
        }
        auto copy = documents_.New(targetType, 2);
        copy->Link = target + ": " + document.DocUniqId();
        for (const auto& item : document.Specification()) {
            if (item->SerialNumber == target) {
                copy->AddSpecification(item->Clone(copy.get()));
            }
        }
        if (copy->ItemCount() == 0) {
            continue;
        }
        copy->RecalcDocValues();
        // The topic is lower-cased, so target "Shop_2" goes to "vesk/shop_2".
        std::string topic = "vesk/" + target;
        for (auto& c : topic) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        LogMessage(2, "Sending doc to: " + topic);
        // With no sender set, each target is logged as not sent, and the save's result is not
        // changed.
        if (!multiDbSender_ || !multiDbSender_(topic, target, *copy)) {
            LogMessage(4, "(PostProcessing) lines of " + document.DocUniqId() + " not sent to "
                              + topic);
        }
    }
}

} // namespace vesk
