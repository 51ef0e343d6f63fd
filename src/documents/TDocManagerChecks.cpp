// Document checks before a save: the rules a document must pass and the prices and status set on
// it.
#include "documents/DocManagerText.h"
#include "documents/DocSqlValues.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "log/Log.h"

namespace vesk {
using namespace docmanager;

// Asks the document data access whether another stored document already carries this document's
// link.
bool TDocManager::CheckDocHasDuplicates(const TDocument& document) {
    return documentDal_->HasLinkDuplicate(document);
}

// Runs every rule and collects all failures rather than stopping at the first. `Errors` is cleared
// first, so only this run's messages remain. Returns true only when the list stays empty;
// otherwise the joined messages are logged at level 4.
bool TDocManager::CheckDoc(TDocument& document) {
    AddObjectsToDoc(document);
    document.Errors.clear();
    auto& errors = document.Errors;
    const auto* type = document.DocType();
    const std::string description = type ? type->Description : std::string();
    if (document.DocTypeId() < 1) {
        errors.push_back("- Izberi tip dokumenta.");
    }
    if (!document.Partner || document.Partner->Id < 1) {
        errors.push_back("- Izberi poslovnega partnerja.");
    }
    if (document.Has(TDocumentProperty::dpInstallment)) {
        // A missing or non-numeric `INSTALLMENT_COUNT` counts as 1. Only an explicit value of 0 or
        // below triggers the error.
        int count = 1;
        if (!ParseInt(document.GetParam("INSTALLMENT_COUNT"), count)) {
            count = 1;
        }
        if (count < 1) {
            errors.push_back("- Prosim vpiši koliko obrokov nameravaš izdelati iz tega dokumenta.");
        }
    }
    if (type) {
        const bool assigned = type->HasProperty("ASSIGNED");
        const bool delayed = type->HasProperty("DELAYED_ASSIGN");
        // With "ASSIGNED" and no "DELAYED_ASSIGN", a new document (`Uniq` 0) needs an assignee.
        // With "DELAYED_ASSIGN", the assignee is only demanded once the document is stored (`Uniq`
        // above 0).
        if (document.Uniq == 0 && assigned && !delayed && document.UserAssignedId.empty()) {
            errors.push_back("- Izberi zadolženega");
        } else if (document.Uniq > 0 && delayed && document.UserAssignedId.empty()) {
            errors.push_back("- Izberi zadolženega");
        }
        // Input documents need the partner's link when they move stock, or when they are marked as
        // directly linked. Documents marked no-link or inventory-correction are exempt.
        if (!document.Has(TDocumentProperty::dpNoLink)
            && type->DocStockType == TDocumentType::dtInput
            && !document.Has(TDocumentProperty::dpInventoryCorrection) && document.Link.empty()
            && (type->StockInfluence != TDocStockInfluence::dsiNoInfluence
                || document.Has(TDocumentProperty::dpDirectLink))) {
            errors.push_back("- Vpiši povezavo z dokumentom partnerja!");
        }
    }
    // The document date is truncated to whole days before comparing. For a document at day 10.75,
    // an expiry of 10.0 still passes.
    if (document.DateExpire
        < TDateTime(static_cast<double>(static_cast<long long>(document.DateDocument().Days())))) {
        errors.push_back("- Datum veljave je pred datumom dokumenta.");
    }
    if (document.Has(TDocumentProperty::dpBillOfMaterials)) {
        // The link is read as a product id, so a bill of materials may not list the product it
        // builds.
        const int linked = std::atoi(document.Link.c_str());
        for (const auto& item : document.Specification()) {
            if (item->ProductId == linked) {
                errors.push_back(
                    "- Nedovoljen artikel v vrsticah dokumenta - vrstica. Vrstica št.: "
                    + std::to_string(item->ItemIndex + 1));
            }
        }
    }
    // Only a discount strictly above 100 is refused; exactly 100 passes.
    if (document.DiscountExtra > Money(100)) {
        errors.push_back(Replace("Popust na dokumentu \"%s\" je več kot 100%.", "%s", description));
    }
    if (!document.Has(TDocumentProperty::dpNoLink)
        && document.Has(TDocumentProperty::dpNoDirectCreate) && document.Link.empty()) {
        errors.push_back(Replace("Dokument \"%s\" je nastavljen na tak način, da se ga lahko "
                                 "naredi samo s prenosom iz drugega tipa dokumenta.",
                                 "%s", description));
    }
    // The link checks come first, so the duplicate query only runs when the rule applies and a
    // link exists.
    if (!document.Has(TDocumentProperty::dpNoLink)
        && document.Has(TDocumentProperty::dpNoLinkDuplicates) && !document.Link.empty()
        && CheckDocHasDuplicates(document)) {
        errors.push_back(Replace("Dokument (%s) s to vezo je že bil vnešen, zato dokumenta ni "
                                 "moč shraniti",
                                 "%s", description));
    }
    // Once an inventory is closed, stock-moving documents dated before it are refused when they
    // carry purchase material value.
    if (type && dateLastInventory_ > document.DateDocument()
        && type->StockInfluence != TDocStockInfluence::dsiNoInfluence
        && !document.ValuePurchaseMaterials().IsZero()) {
        errors.push_back("Ne moreš shraniti dokument z datumom pred zaključkom zadnje inventure ("
                         + dateLastInventory_.ToDateText() + ").");
    }
    // Documents that recalculate purchase prices from input cannot contain service rows.
    if (type && document.Has(TDocumentProperty::dpRecalcPurchasePrices)
        && type->DocStockType == TDocumentType::dtInput) {
        for (const auto& item : document.Specification()) {
            if (item->IsService) {
                errors.push_back("- Nedovoljen artikel (št. " + std::to_string(item->ProductId)
                                 + ") v vrsticah dokumenta - storitev ni dovoljena. Vrstica št.: "
                                 + std::to_string(item->ItemIndex));
            }
        }
    }
    if (errors.empty()) {
        return true;
    }
    LogMessage(4, "Napake na validaciji " + document.DocUniqId() + ": " + JoinLines(errors, " "));
    return false;
}

// Adds stock errors for one row to the document; services only go through the bill-of-materials
// rule.
void TDocManager::CheckItem(TDocument& document, const TDocItem& item) {
    const auto id = std::to_string(item.ProductId);
    if (!document.Has(TDocumentProperty::dpDirectDetail) && item.IsService
        && item.BillOfMaterials != 0) {
        document.Errors.push_back("- Produkt " + id
                                  + " ne sme imeti kosovnico in biti storitev za ta tip "
                                    "dokumenta.");
        return;
    }
    if (item.IsService) {
        return;
    }
    // When the document is already stored, its own quantity is already out of stock, so it is
    // added back. Example: stock 3, row quantity 5 × factor 1. Stored, 3 + 5 = 8 covers 5; new, 5
    // > 3 fails.
    double stock = environment_->ProductStock(item.ProductId);
    // Under the warn-stock rule, any positive stock is itself reported.
    if (document.Has(TDocumentProperty::dpWarnStock) && stock > 0) {
        document.Errors.push_back("- Produkt s šifro " + id + " je že na zalogi.");
    }
    if (document.Uniq > 0) {
        stock += item.Qty * item.Factor;
    }
    if (item.Qty * item.Factor > stock) {
        document.Errors.push_back("- Produkta s šifro " + id + " ni zadosti na zalogi.");
    }
}

// Returns false both when no stock check applies (no type, type not decreasing stock, or stocks
// ignored) and when a check fails. `Errors` is not cleared, so errors already on the document also
// yield false.
bool TDocManager::Check(TDocument& document) {
    AddObjectsToDoc(document);
    const auto* type = document.DocType();
    if (!type || type->StockInfluence != TDocStockInfluence::dsiDecrease
        || document.Has(TDocumentProperty::dpIgnoreStocks)) {
        return false;
    }
    for (const auto& item : document.Specification()) {
        // Rows without a product are left out of the stock checks, but not out of the
        // production-order rule below.
        if (item->ProductId <= 0) {
            continue;
        }
        if (document.Has(TDocumentProperty::dpDirectDetail) && item->BillOfMaterials != 0
            && !item->IsService) {
            document.Errors.push_back("- Produkt s šifro " + std::to_string(item->ProductId)
                                      + " je sestavljen artikel - mora pa biti tudi označen kot "
                                        "storitev!");
            continue;
        }
        // A composite row is checked through the rows of its bill of materials, not through
        // itself. If the bill cannot be loaded, the row adds no error.
        if (document.Has(TDocumentProperty::dpDirectDetail) && item->BillOfMaterials != 0) {
            if (auto bill = documentDal_->LoadDocument(item->BillOfMaterials)) {
                for (const auto& component : bill->Specification()) {
                    if (!component->IsService
                        && environment_->ProductStock(component->ProductId)
                               < component->Qty * component->Factor) {
                        document.Errors.push_back("- Produkta s šifro "
                                                  + std::to_string(component->ProductId)
                                                  + " ni dovolj na zalogi.");
                    }
                }
            }
            continue;
        }
        CheckItem(document, *item);
    }
    // Under the production-order rule, every row must reference a bill of materials.
    if (document.Has(TDocumentProperty::dpProductionOrder)) {
        for (const auto& item : document.Specification()) {
            if (item->BillOfMaterials == 0) {
                document.Errors.push_back("- Produkt z šifro " + std::to_string(item->ProductId)
                                          + " nima kosovnice.");
            }
        }
    }
    if (document.Errors.empty()) {
        return true;
    }
    LogMessage(4, "Napake na validaciji " + document.DocUniqId() + ": "
                      + JoinLines(document.Errors, " "));
    return false;
}

// Applies only to documents whose retail price is the purchase price.
void TDocManager::ApplyPricesToDoc(TDocument& document) {
    if (!document.Has(TDocumentProperty::dpRetailIsPurchase)) {
        return;
    }
    for (std::size_t i = 0; i < document.ItemCount(); ++i) {
        auto& item = document.Item(i);
        std::unique_ptr<TDocument> bill;
        // A row with a bill of materials takes its prices from that bill's header, loaded without
        // parameters. If the bill cannot be loaded, the row falls back to its own purchase price.
        if (item.BillOfMaterials != 0) {
            bill = documentDal_->LoadHeader(item.BillOfMaterials, false);
        }
        if (bill) {
            item.PricePurchase = bill->ValuePurchase;
            item.PricePurchaseOriginal = bill->ValuePurchase;
            item.PricePurchaseNoTax = bill->ValuePurchaseNoTax;
            item.PriceRetail = bill->ValuePurchase.ToDouble();
        } else {
            item.PriceRetail = item.PricePurchase.ToDouble();
        }
    }
}

// Only stored, open documents of group "MPO" can be switched to paid.
void TDocManager::SetStatusOnPayment(TDocument& document) {
    const auto* type = document.DocType();
    if (document.Uniq <= 0 || document.Status != kDocStatusOpen || !type || type->Group != "MPO") {
        return;
    }
    // Compared as exact amounts in cents: a float sum of 100.10 must count as 100.10 paid.
    const auto total = document.ValueRetailWithTax.Round(2, RoundingMode::TiesToEven);
    const auto paid =
        environment_->PaymentsSumForDoc(document.Uniq).Round(2, RoundingMode::TiesToEven);
    // Absolute values let a negative cancellation count as paid by a negative sum, e.g. total
    // −50.00 and paid −50.00. A zero total is never switched.
    if (!total.IsZero() && paid.Abs() >= total.Abs()) {
        document.Status = kDocStatusPaid;
    }
}

} // namespace vesk
