// Transfers of a document into another type, difference documents and offers turned into bills.
#include "data/TTransaction.h"
#include "documents/DocManagerText.h"
#include "documents/DocSqlValues.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "log/Log.h"

namespace vesk {
using namespace docmanager;

// Picks the transfer path. A source whose type tracks use, moved into a different type, goes
// through UseAsTypeTrack, so items already taken over by linked documents are left out. Any other
// case, a same-type copy included, is a plain copy. Returns null when the header does not load.
std::unique_ptr<TDocument> TDocManager::UseAsType(int headerId, int newType, bool linkToSource,
                                                  bool skipLock) {
    auto source = documentDal_->LoadDocument(headerId);
    if (!source) {
        return nullptr;
    }
    if (source->Has(TDocumentProperty::dpTrackUsed) && newType != source->DocTypeId()) {
        return UseAsTypeTrack(headerId, newType, linkToSource, skipLock);
    }
    return UseAsTypeUntracked(headerId, newType, linkToSource, skipLock);
}

// Two separate loads of the same header give an untouched source to read flags and links from, and
// a second copy that is rewritten in place into the unsaved result. Returns null when either load
// fails.
std::unique_ptr<TDocument> TDocManager::UseAsTypeUntracked(int headerId, int newType,
                                                           bool linkToSource, bool skipLock) {
    auto source = documentDal_->LoadDocument(headerId);
    auto result = documentDal_->LoadDocument(headerId);
    if (!source || !result) {
        return nullptr;
    }
    (void)skipLock;
    const bool sourceInvertQty = source->Has(TDocumentProperty::dpInvertQty);
    const bool sourceProforma = source->Has(TDocumentProperty::dpProforma);
    const bool sourceInstallment = source->Has(TDocumentProperty::dpInstallment);
    const auto now = environment_->Now();
    // Identity, numbering, fiscal and payment fields are reset below, so the result saves as a
    // fresh open document of the new type in the current business year.
    result->Link = linkToSource ? source->DocUniqId() : std::string();
    result->Uniq = 0;
    result->BusinessYear = std::to_string(GetBusinessYear());
    result->SetDocType(LoadDocType(newType));
    result->SetDocId(0);
    result->BankCall.clear();
    result->Status = kDocStatusOpen;
    result->UserOwnerId = environment_->CurrentUser();
    result->SetDateDocument(now);
    result->DateDelivery = now;
    // Counts whole days from now: with DEFAULT_PAYMENT_DELAY at 30 the document falls due 30 days
    // after the transfer, and when it is unset it is due today.
    result->DateExpire = TDateTime(now.Days() + VariableInt("DEFAULT_PAYMENT_DELAY", 0));
    result->DateLastModify = now;
    result->ValuePayed = Money();
    result->PrintCount = 0;
    result->ZOI.clear();
    result->EOR.clear();
    result->FursId.clear();
    result->Category = 0;
    const auto* type = result->DocType();
    // For dsiDecrease types or payment documents, purchase prices come from the product record
    // instead of the source; items whose product does not load keep the copied prices.
    if ((type && type->StockInfluence == TDocStockInfluence::dsiDecrease)
        || result->Has(TDocumentProperty::dpPayment)) {
        for (std::size_t i = 0; i < result->ItemCount(); ++i) {
            auto& item = result->Item(i);
            if (const auto product = environment_->LoadProduct(item.ProductId)) {
                item.PricePurchaseNoTax = product->PricePurchaseNoTax;
                item.PricePurchaseNoTaxRebate = product->PricePurchaseNoTax;
                item.PricePurchaseNoTaxRebateCost = product->PricePurchaseNoTax;
                item.PricePurchase = product->PricePurchase;
                item.PricePurchaseOriginal = product->PricePurchase;
            }
        }
    }
    // Documents of dtInput stock type start with no header or item discounts.
    if (type && type->DocStockType == TDocumentType::dtInput) {
        result->Discount1 = result->Discount2 = result->Discount3 = result->Discount4 = 0;
        result->DiscountExtra = Money();
        for (std::size_t i = 0; i < result->ItemCount(); ++i) {
            auto& item = result->Item(i);
            item.Discount = item.Rebate = item.Rebate1 = item.Rebate2 = item.Rebate3 = 0;
        }
    }
    // The flag is read from the source, so a source that inverts quantities hands over its lines
    // negated: a line of 5 becomes -5.
    if (sourceInvertQty) {
        for (std::size_t i = 0; i < result->ItemCount(); ++i) {
            result->Item(i).Qty = -result->Item(i).Qty;
        }
    }
    int installments = 0;
    // A proforma made from an installment source holds one installment: with INSTALLMENT_COUNT 3,
    // a price with tax of 120.00 becomes 40.00. A count that does not parse, or is 1 or less,
    // leaves prices whole.
    if (result->Has(TDocumentProperty::dpProforma) && sourceInstallment
        && ParseInt(result->GetParam("INSTALLMENT_COUNT"), installments) && installments > 1) {
        for (std::size_t i = 0; i < result->ItemCount(); ++i) {
            auto& item = result->Item(i);
            item.PriceRetailWithTax =
                item.PriceRetailWithTax.DividedBy(installments, RoundingMode::TiesToEven);
            item.PriceRetail /= installments;
            item.PriceRetailTax =
                item.PriceRetailTax.DividedBy(installments, RoundingMode::TiesToEven);
        }
    }
    // A summary made from a proforma is built from the offer that the proforma links to, through
    // UseAsType, so the offer's tracking applies. When that link does not load or is no offer, the
    // proforma itself is transferred.
    if (sourceProforma && result->Has(TDocumentProperty::dpSummary)) {
        if (auto offer = documentDal_->LoadDocument(source->Link)) {
            if (offer->Has(TDocumentProperty::dpOffer)) {
                return UseAsType(offer->Uniq, newType, linkToSource, skipLock);
            }
        }
    }
    for (const char* name : {"ERACUN_SENT", "GUID", "VERSION", "SKIP", "SKIP_VERSION",
                             "CATEGORY_NAME", "NO_STATS", "FURS_TIME_MS", "FURS_SENT_TIME",
                             "REPLACE_PRODUCT_ID", "REPLACE_ITEM_DESC", "FURS_VKR_ID"}) {
        (void)result->RemoveParam(name);
    }
    // Installment parameters go along only when the new type copies installments.
    if (!result->Has(TDocumentProperty::dpCopyInstallments)) {
        (void)result->RemoveParam("INSTALLMENT_COUNT");
        (void)result->RemoveParam("INSTALLMENTS");
    }
    // For PAYMENT types the partner is replaced by its parent whenever the parent id is above 0.
    if (source->Partner && type && type->HasProperty("PAYMENT")) {
        const int parent = environment_->PartnerParentId(source->Partner->Id);
        if (parent > 0) {
            LogMessage(2, "Found partnet partner for payment documen. Using PartnerParentId="
                              + std::to_string(parent));
            result->Partner = environment_->LoadPartner(parent);
        }
    }
    result->PrintCount = 0;
    if (result->Has(TDocumentProperty::dpAddSerials)) {
        LogMessage(2, "(PreProcessing) Dodajanje serijskih iz artklov");
    }
    // Totals are recomputed last, after every price, quantity and line change above.
    result->RecalcDocValues();
    return result;
}

// Transfers the source less what its linked documents already took over. Only linked documents
// whose PROPERTIES text holds TRACK_USING count, and with newType 0 linked documents of any type
// count.
std::unique_ptr<TDocument> TDocManager::UseAsTypeTrack(int headerId, int newType, bool linkToSource,
                                                       bool skipLock) {
    auto source = documentDal_->LoadDocument(headerId);
    if (!source) {
        return nullptr;
    }
    std::vector<std::unique_ptr<TDocItem>> used;
    auto linked =
        documentDal_->View({{TDocColumn::Link, TListCompare::Equal, source->DocUniqId()}}, false);
    if (linked) {
        for (linked->First(); !linked->Eof(); linked->Next()) {
            if (newType != 0 && linked->AsInt64("DOC_TYPE") != newType) {
                continue;
            }
            if (linked->AsText("PROPERTIES").find("TRACK_USING") == std::string::npos) {
                continue;
            }
            if (auto document =
                    documentDal_->LoadDocument(static_cast<int>(linked->AsInt64("ID")))) {
                for (const auto& item : document->Specification()) {
                    used.push_back(item->Clone(nullptr));
                }
            }
        }
    }
    auto transferred = UseAsTypeUntracked(headerId, newType, linkToSource, skipLock);
    if (!transferred) {
        return nullptr;
    }
    // The transfer holds the source's items in the source's order: drop the used ones.
    std::vector<bool> taken(transferred->ItemCount(), false);
    // Each used item removes at most one line: the first one not yet taken with the same product,
    // quantity and retail price. With lines A×2, B×1, A×2 and one used A×2, only the first line
    // goes. Matching uses the source's own quantities, before any negation by the transfer.
    for (const auto& usedItem : used) {
        for (std::size_t i = 0; i < source->ItemCount() && i < taken.size(); ++i) {
            const auto& item = source->Item(i);
            if (!taken[i] && item.ProductId == usedItem->ProductId && item.Qty == usedItem->Qty
                && item.PriceRetail == usedItem->PriceRetail) {
                taken[i] = true;
                break;
            }
        }
    }
    // Deleting from the back keeps the indices of lines not yet visited valid.
    for (std::size_t i = taken.size(); i-- > 0;) {
        if (taken[i]) {
            (void)transferred->DeleteSpecification(i);
        }
    }
    transferred->RecalcDocValues();
    return transferred;
}

// True only when the tracked transfer loads and nothing is left to transfer.
bool TDocManager::DocTotallyUsed(const TDocument& document, int newType) {
    auto rest = UseAsTypeTrack(document.Uniq, newType, false, true);
    return rest && rest->ItemCount() == 0;
}

void TDocManager::ClearEmptySpecifications(TDocument& document) {
    // Walks backwards so that a deletion does not shift the lines still to be checked.
    for (std::size_t i = document.ItemCount(); i-- > 0;) {
        if (document.Item(i).Qty == 0) {
            (void)document.DeleteSpecification(i);
        }
    }
}

std::unique_ptr<TDocument> TDocManager::NewDiff(int partnerId) {
    return New(docTypeDal_->GetDocTypeFromProperty("INVENTORY_DIFF"), partnerId);
}

// Lines of document1 enter negated, then each line of document2 adds into the first line of the
// same product or is appended. With 5 in the first and 3 in the second, the line holds -2; equal
// quantities give 0, and that line is dropped.
std::unique_ptr<TDocument> TDocManager::CreateDiffDocument(const TDocument& document1,
                                                           const TDocument& document2) {
    auto diff = NewDiff(document1.Partner ? document1.Partner->Id : 0);
    for (const auto& item : document1.Specification()) {
        auto copy = item->Clone(diff.get());
        copy->ProductId = item->ProductId;
        copy->Qty = -item->Qty;
        diff->AddSpecification(std::move(copy));
    }
    for (const auto& item : document2.Specification()) {
        if (auto* existing = diff->FindFirstSpecification(item->ProductId)) {
            existing->Qty += item->Qty;
        } else {
            auto copy = item->Clone(diff.get());
            copy->ProductId = item->ProductId;
            diff->AddSpecification(std::move(copy));
        }
    }
    // Totals are recomputed before the zero lines are removed.
    diff->RecalcDocValues();
    ClearEmptySpecifications(*diff);
    return diff;
}

TComapareResult TDocManager::CompareDocuments(int headerId1, int headerId2) {
    auto first = Load(headerId1);
    auto second = Load(headerId2);
    if (!first || !second) {
        return TComapareResult::crEqual;
    }
    auto diff = CreateDiffDocument(*first, *second);
    return diff->ItemCount() == 0 ? TComapareResult::crEqual : TComapareResult::crDifferent;
}

// Settles an offer's proformas when a bill is made from it. Only linked documents with status 1 or
// 4, no stock influence, and that are not the bill itself are taken. Each one's payments are added
// to the bill's paid value and copied to it, and then it is cancelled. Nothing happens unless the
// bill links to an open offer.
void TDocManager::OfferProformasToBill(TDocument& bill) {
    LogMessage(2, "Pocessing all offer documents (installments)");
    auto offer = documentDal_->LoadDocument(bill.Link);
    if (!offer || !offer->Has(TDocumentProperty::dpOffer) || offer->IsClosed()) {
        return;
    }
    LogMessage(2, "Pocessing all offer " + offer->DocUniqId() + " documents (installments)");
    auto linked =
        documentDal_->View({{TDocColumn::Link, TListCompare::Equal, offer->DocUniqId()}}, false);
    if (linked) {
        std::vector<int> proformas;
        // Ids are collected first, so the view is read through before any payment is copied or any
        // document is cancelled.
        for (linked->First(); !linked->Eof(); linked->Next()) {
            const int id = static_cast<int>(linked->AsInt64("ID"));
            const auto status = linked->AsInt64("STATUS");
            if (id == bill.Uniq || linked->AsText("STOCK_INFLUENCE") == "+"
                || linked->AsText("STOCK_INFLUENCE") == "-" || (status != 1 && status != 4)) {
                continue;
            }
            proformas.push_back(id);
        }
        for (const int id : proformas) {
            for (const auto& payment : environment_->DocPayments(id)) {
                bill.ValuePayed += payment.Value;
            }
            // A proforma whose payments fail to copy is logged and left uncancelled.
            if (!CopyPayments(id, bill, false, bill.DateDocument(), bill.UserOwnerId)) {
                LogMessage(4, "(OfferProformasToBill) payments of " + std::to_string(id)
                                  + " not copied");
                continue;
            }
            (void)Storno(id);
        }
    }
    // Offers whose type has dpCloseOnUse are locked after processing.
    if (offer->Has(TDocumentProperty::dpCloseOnUse)) {
        (void)Lock(offer->Uniq);
    }
}

} // namespace vesk
