#include "documents/TDocManager.h"

#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "data/TTransaction.h"
#include "documents/DocSqlValues.h"
#include "documents/IDocEnvironment.h"
#include "log/Log.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <thread>

namespace vesk {
namespace {

/// How often a save whose transaction the server ended with a deadlock is run again.
constexpr int kMaxSaveAttempts = 5;

/// Runs one processing stage; a stage that throws counts as failed.
bool RunStage(const std::function<bool()>& stage, std::string& message) {
    try {
        return stage();
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "unknown error";
    }
    return false;
}

std::string JoinLines(const std::vector<std::string>& lines, const std::string& separator) {
    std::string text;
    for (const auto& line : lines) {
        text += text.empty() ? line : separator + line;
    }
    return text;
}

bool ParseInt(const std::string& text, int& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0') {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
    const auto at = text.find(what);
    if (at != std::string::npos) {
        text.replace(at, what.size(), with);
    }
    return text;
}

} // namespace

TDocManager::TDocManager(TDbConnection* connection, IDocEnvironment* environment,
                         IDocProcessing* processing)
    : connection_(connection)
    , environment_(environment)
    , processing_(processing ? processing : &defaultProcessing_) {
    docTypeDal_ = std::make_unique<TDocTypeDAL>(connection_);
    documentDal_ = std::make_unique<TDocumentDAL>(connection_, environment_, docTypeDal_.get());
    paymentDal_ = std::make_unique<TPaymentDAL>(connection_);
    if (connection_ && connection_->Connected()) {
        LogMessage(1, "(GetDocTypes) Collecting defalut documents...");
        documents_.DefaultDoc = VariableInt("DEFAULT_DOC_TYPE_ID", 1);
        documents_.Invoice = 1;
        documents_.Proforma = 3;
        documents_.Offer = 3;
        documents_.Prevzemnica = 5;
        documents_.Order = VariableInt("DEFAULT_DOC_ORDER", 6);
        documents_.ChangeRetailPrices = 21;
        documents_.VraciloDobavitelju = 25;
        documents_.BillOfMaterials = VariableInt("DEFAULT_DOC_BILLOFMATERIALS", 61);
        documents_.ProductionOrder = VariableInt("DEFAULT_DOC_PRODUCTION_ORDER", 60);
        documents_.ProductionSheet = VariableInt("DEFAULT_DOC_PRODUCTION_SHEET", 62);
        documents_.IncomingBill = 71;
        documents_.StockChange = VariableInt("DEFAULT_DOC_STOCK_CKANGE", 88);
        documents_.MoveStock = 29;
        documents_.Warning = 15;
    }
    defaultPartnerId_ = VariableInt("DEFAULT_PARTNER_ID", 1);
    documentDal_->SetDefaultPartnerId(defaultPartnerId_);
    const int inventoryType = docTypeDal_->GetDocTypeFromProperty("INVENTORY_RESULT");
    if (inventoryType > 0) {
        dateLastInventory_ = documentDal_->GetLastDocDate(inventoryType);
        if (!dateLastInventory_.IsZero()) {
            LogMessage(2, "Last inventory: " + dateLastInventory_.ToDateText());
        }
    }
}

void TDocManager::SetProcessing(IDocProcessing* processing) {
    processing_ = processing ? processing : &defaultProcessing_;
}

void TDocManager::UseReadCommitted() {
    // Numbers are drawn as "largest + 1" and drawn again when another till took one. Under
    // the server's default isolation every read of a transaction sees the table as it was at
    // its first read, so a till that fell behind would try one stale number after another;
    // with read-committed each draw sees what the other tills have stored by then. It is set
    // for the session, once per server connection (a reconnect gets a new one), so a save
    // costs no extra round trip; the connection's other transactions read committed too.
    if (connection_->TransactionDepth() > 0 || !connection_->Connected()) {
        return;
    }
    const auto connectionId = connection_->ConnectionId();
    if (connectionId == readCommittedConnection_) {
        return;
    }
    auto query = NewQuery("UseReadCommitted", connection_,
                          "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED");
    if (ExecQueryParam(query.get())) {
        readCommittedConnection_ = connectionId;
    } else {
        LogMessage(3, "(Save) isolation level not set: " + query->LastError());
    }
}

int TDocManager::VariableInt(const std::string& name, int defaultValue) {
    int value = defaultValue;
    return ParseInt(Trim(environment_->GetVariable(name)), value) ? value : defaultValue;
}

void TDocManager::SetDefaultPartnerId(int partnerId) {
    defaultPartnerId_ = partnerId;
    documentDal_->SetDefaultPartnerId(partnerId);
    (void)environment_->SetVariable("DEFAULT_PARTNER_ID", std::to_string(partnerId));
}

// --- creation and loading --------------------------------------------------------------------

std::unique_ptr<TDocument> TDocManager::New(int typeId, int partnerId) {
    auto document = std::make_unique<TDocument>();
    document->Partner = environment_->LoadPartner(partnerId > 0 ? partnerId : defaultPartnerId_);
    document->BusinessYear = std::to_string(GetBusinessYear());
    document->Uniq = 0;
    document->SetDocType(LoadDocType(typeId));
    const auto now = environment_->Now();
    const auto rates = environment_->TaxRates(now);
    const auto standard = Money::FromDouble(rates.Hi);
    document->ExtraTransportTax = standard;
    document->ExtraCustomsTax = standard;
    document->ExtraStockTax = standard;
    document->ExtraOtherTax = standard;
    document->SetDocId(0);
    if (document->Has(TDocumentProperty::dpBillOfMaterials)) {
        document->Partner = environment_->LoadPartner(2);
    }
    document->SetDateDocument(now);
    document->DateLastModify = now;
    document->DateExpire = TDateTime(now.Days() + VariableInt("DEFAULT_PAYMENT_DELAY", 0));
    document->Status = kDocStatusOpen;
    document->UserOwnerId = environment_->CurrentUser();
    document->UserOwnerName = environment_->UserRealName(document->UserOwnerId);
    document->Discount1 = document->Discount2 = document->Discount3 = document->Discount4 = 0;
    document->DiscountExtra = Money();
    return document;
}

void TDocManager::AddObjectsToDoc(TDocument& document) {
    if (!document.UserAssignedId.empty() && !document.UserAssignedName) {
        document.UserAssignedName = environment_->UserRealName(document.UserAssignedId);
    }
    if (document.BusinessYear.empty()) {
        document.BusinessYear = std::to_string(GetBusinessYear());
    }
    if (!document.UserOwnerName && !document.UserOwnerId.empty()) {
        document.UserOwnerName = environment_->UserRealName(document.UserOwnerId);
    }
    document.SetDocType(LoadDocType(document.DocTypeId()));
}

void TDocManager::CompleteDocument(TDocument* document) {
    if (!document) {
        return;
    }
    AddObjectsToDoc(*document);
    document->RecalcDocValues();
}

std::unique_ptr<TDocument> TDocManager::Load(int headerId) {
    auto document = documentDal_->LoadDocument(headerId);
    CompleteDocument(document.get());
    return document;
}

std::unique_ptr<TDocument> TDocManager::Load(int year, int type, int number) {
    if (number <= 0) {
        return New(type, defaultPartnerId_);
    }
    auto document = documentDal_->LoadDocument(year, type, number);
    CompleteDocument(document.get());
    return document;
}

std::unique_ptr<TDocument> TDocManager::Load(const std::string& documentNumber) {
    auto document = documentDal_->LoadDocument(documentNumber);
    CompleteDocument(document.get());
    return document;
}

std::unique_ptr<TDocument> TDocManager::Load(int type, const std::string& link) {
    auto document = documentDal_->LoadDocument(type, link);
    CompleteDocument(document.get());
    return document;
}

std::unique_ptr<TDocument> TDocManager::LoadFromCall(const std::string& reference) {
    auto document = documentDal_->LoadDocumentCall(reference);
    if (!document || document->DocId() == 0) {
        return nullptr;
    }
    CompleteDocument(document.get());
    return document;
}

std::unique_ptr<TDocument> TDocManager::LoadFromCallEx(const std::string& documentNumber) {
    const auto first = documentNumber.find('-');
    const auto second = first == std::string::npos ? first : documentNumber.find('-', first + 1);
    int year = 0, type = 0, number = 0;
    if (second != std::string::npos && first == 4 && second - first - 1 <= 3
        && documentNumber.size() - second - 1 == 5) {
        if (!ParseInt(documentNumber.substr(0, first), year)
            || !ParseInt(documentNumber.substr(first + 1, second - first - 1), type)
            || !ParseInt(documentNumber.substr(second + 1), number)) {
            year = type = number = 0;
        }
    }
    auto document = Load(year, type, number);
    if (!document || document->DocId() == 0) {
        return nullptr;
    }
    return document;
}

std::unique_ptr<TDocument> TDocManager::LoadHeader(int headerId, bool withParams) {
    auto document = documentDal_->LoadHeader(headerId, withParams);
    if (document) {
        AddObjectsToDoc(*document);
    }
    return document;
}

std::unique_ptr<TDocument> TDocManager::LoadHeader(int year, int type, int number) {
    auto document = documentDal_->LoadHeader(year, type, number, true);
    if (document) {
        AddObjectsToDoc(*document);
    }
    return document;
}

std::unique_ptr<TDocument> TDocManager::LoadHeaderLink(const std::string& documentNumber) {
    const auto first = documentNumber.find('-');
    const auto second = first == std::string::npos ? first : documentNumber.find('-', first + 1);
    int year = 0, type = 0, number = -1;
    if (second == std::string::npos || !ParseInt(documentNumber.substr(0, first), year)
        || !ParseInt(documentNumber.substr(first + 1, second - first - 1), type)
        || !ParseInt(documentNumber.substr(second + 1), number)) {
        return nullptr;
    }
    if (year <= 0 || type <= 0 || number < 0) {
        return nullptr;
    }
    return LoadHeader(year, type, number);
}

std::unique_ptr<TDocument> TDocManager::LoadInternal(int headerId) {
    auto document = documentDal_->LoadDocumentInternal(headerId);
    CompleteDocument(document.get());
    return document;
}

std::unique_ptr<TDocument> TDocManager::LoadVersion(int headerId, int version) {
    auto document = documentDal_->LoadVersion(headerId, version);
    CompleteDocument(document.get());
    return document;
}

// --- checks ------------------------------------------------------------------------------------

bool TDocManager::CheckDocHasDuplicates(const TDocument& document) {
    return documentDal_->HasLinkDuplicate(document);
}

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
        if (document.Uniq == 0 && assigned && !delayed && document.UserAssignedId.empty()) {
            errors.push_back("- Izberi zadolženega");
        } else if (document.Uniq > 0 && delayed && document.UserAssignedId.empty()) {
            errors.push_back("- Izberi zadolženega");
        }
        if (!document.Has(TDocumentProperty::dpNoLink)
            && type->DocStockType == TDocumentType::dtInput
            && !document.Has(TDocumentProperty::dpInventoryCorrection) && document.Link.empty()
            && (type->StockInfluence != TDocStockInfluence::dsiNoInfluence
                || document.Has(TDocumentProperty::dpDirectLink))) {
            errors.push_back("- Vpiši povezavo z dokumentom partnerja!");
        }
    }
    if (document.DateExpire
        < TDateTime(static_cast<double>(static_cast<long long>(document.DateDocument().Days())))) {
        errors.push_back("- Datum veljave je pred datumom dokumenta.");
    }
    if (document.Has(TDocumentProperty::dpBillOfMaterials)) {
        const int linked = std::atoi(document.Link.c_str());
        for (const auto& item : document.Specification()) {
            if (item->ProductId == linked) {
                errors.push_back(
                    "- Nedovoljen artikel v vrsticah dokumenta - vrstica. Vrstica št.: "
                    + std::to_string(item->ItemIndex + 1));
            }
        }
    }
    if (document.DiscountExtra > Money(100)) {
        errors.push_back(Replace("Popust na dokumentu \"%s\" je več kot 100%.", "%s", description));
    }
    if (!document.Has(TDocumentProperty::dpNoLink)
        && document.Has(TDocumentProperty::dpNoDirectCreate) && document.Link.empty()) {
        errors.push_back(Replace("Dokument \"%s\" je nastavljen na tak način, da se ga lahko "
                                 "naredi samo s prenosom iz drugega tipa dokumenta.",
                                 "%s", description));
    }
    if (!document.Has(TDocumentProperty::dpNoLink)
        && document.Has(TDocumentProperty::dpNoLinkDuplicates) && !document.Link.empty()
        && CheckDocHasDuplicates(document)) {
        errors.push_back(Replace("Dokument (%s) s to vezo je že bil vnešen, zato dokumenta ni "
                                 "moč shraniti",
                                 "%s", description));
    }
    if (type && dateLastInventory_ > document.DateDocument()
        && type->StockInfluence != TDocStockInfluence::dsiNoInfluence
        && !document.ValuePurchaseMaterials().IsZero()) {
        errors.push_back("Ne moreš shraniti dokument z datumom pred zaključkom zadnje inventure ("
                         + dateLastInventory_.ToDateText() + ").");
    }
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
    double stock = environment_->ProductStock(item.ProductId);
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

bool TDocManager::Check(TDocument& document) {
    AddObjectsToDoc(document);
    const auto* type = document.DocType();
    if (!type || type->StockInfluence != TDocStockInfluence::dsiDecrease
        || document.Has(TDocumentProperty::dpIgnoreStocks)) {
        return false;
    }
    for (const auto& item : document.Specification()) {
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

void TDocManager::ApplyPricesToDoc(TDocument& document) {
    if (!document.Has(TDocumentProperty::dpRetailIsPurchase)) {
        return;
    }
    for (std::size_t i = 0; i < document.ItemCount(); ++i) {
        auto& item = document.Item(i);
        std::unique_ptr<TDocument> bill;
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

void TDocManager::SetStatusOnPayment(TDocument& document) {
    const auto* type = document.DocType();
    if (document.Uniq <= 0 || document.Status != kDocStatusOpen || !type || type->Group != "MPO") {
        return;
    }
    // Compared as exact amounts in cents: a float sum of 100.10 must count as 100.10 paid.
    const auto total = document.ValueRetailWithTax.Round(2, RoundingMode::TiesToEven);
    const auto paid =
        environment_->PaymentsSumForDoc(document.Uniq).Round(2, RoundingMode::TiesToEven);
    if (!total.IsZero() && paid.Abs() >= total.Abs()) {
        document.Status = kDocStatusPaid;
    }
}

// --- saving --------------------------------------------------------------------------------------

int TDocManager::Save(TDocument* document, bool rewrite, bool checkStock) {
    if (!document) {
        return -1;
    }
    ApplyPricesToDoc(*document);
    document->RecalcDocValues();
    SetStatusOnPayment(*document);
    (void)CheckDoc(*document);
    if (checkStock) {
        (void)Check(*document);
    }
    if (!document->Errors.empty()) {
        LogMessage(4, "Doc check failed!");
        return -1;
    }
    if (document->Uniq > 0 && document->Has(TDocumentProperty::dpVersions) && !RebuildMode()) {
        if (!documentDal_->SaveVersion(*document)) {
            environment_->Log("(DocManager.Save) Doc " + document->DocUniqId()
                                  + " version save error: " + connection_->LastError(),
                              document->UserOwnerId, 3, 3);
        }
    }
    // A deadlock makes the server throw the whole transaction away; when the transaction is
    // our own, the save runs again from the start. A nested save leaves that to its owner.
    const bool outermost = connection_->TransactionDepth() == 0;
    int result = 0;
    const auto errors = document->Errors;
    for (int attempt = 1; attempt <= kMaxSaveAttempts; ++attempt) {
        bool retry = false;
        result = SaveOnce(*document, rewrite, retry);
        if (result > 0 || !retry || !outermost || attempt == kMaxSaveAttempts) {
            break;
        }
        LogMessage(3, "Doc " + document->DocUniqId() + " save repeated after a deadlock");
        document->Errors = errors;
        // Step aside for a moment, a little longer each time, so the two do not meet again.
        std::this_thread::sleep_for(std::chrono::milliseconds(
            attempt * 20 + static_cast<int>(connection_->ConnectionId() % 20)));
    }
    return result;
}

int TDocManager::SaveOnce(TDocument& document, bool rewrite, bool& retry) {
    const auto start = std::chrono::steady_clock::now();
    const int savedUniq = document.Uniq;
    const int savedDocId = document.DocId();
    const auto savedBankCall = document.BankCall;
    const bool wasNew = savedUniq <= 0;
    UseReadCommitted();
    TTransaction transaction(*connection_);
    auto fail = [&](const std::string& message) {
        LogMessage(4, message);
        retry = connection_->TransactionLost()
                && ClassifyDbError(connection_->TransactionLostError()) == TDbErrorKind::Deadlock;
        transaction.Rollback();
        // Nothing of this save is stored: the document gets back what it had before.
        document.Uniq = savedUniq;
        document.SetDocId(savedDocId);
        document.BankCall = savedBankCall;
        environment_->Log("Napaka pri shranjevanju dokumenta " + document.DocUniqId() + ": "
                              + message + " " + JoinLines(document.Errors, " "),
                          document.UserOwnerId, 3, 3);
        return 0;
    };
    if (!transaction.Active()) {
        return fail("Start Transaction failed");
    }
    std::string stageError;
    if (rewrite && savedUniq > 0) {
        LogMessage(1, "Doc rewrite");
        if (auto stored = documentDal_->LoadDocument(savedUniq)) {
            if (!Delete(false, true, false, *stored)) {
                return fail("Rewrite: delete failed");
            }
        }
    }
    LogMessage(1, "Doc PreProcessing");
    if (!RunStage([&] { return processing_->PreProcessing(document); }, stageError)) {
        return fail("PreProcessing failed " + stageError);
    }
    LogMessage(1, "Doc save core");
    if (documentDal_->SaveDocument(document) < 1) {
        LogMessage(1, "Saving document");
        document.Errors.push_back(
            "Interna napaka - Dokument ni bil shranjen (DocumentDAL.SaveDocument)!");
        return fail("Saving document");
    }
    const int inventoryType = docTypeDal_->GetDocTypeFromProperty("INVENTORY_RESULT");
    if (inventoryType > 0 && document.DocTypeId() == inventoryType) {
        LogMessage(1, "Inventory: StockManager.ClearAllStocks");
        const bool konsig = document.Has(TDocumentProperty::dpKonsigFromPartner);
        if (!RunStage([&] { return processing_->ClearAllStocks(konsig); }, stageError)) {
            return fail("ClearAllStocks failed " + stageError);
        }
    }
    LogMessage(1, "Doc StockProcessing");
    if (!RunStage([&] { return processing_->StockProcessing(document); }, stageError)) {
        return fail("StockProcessing failed " + stageError);
    }
    LogMessage(1, "Doc ExtraProcessing");
    if (!RunStage([&] { return processing_->ExtraProcessing(document); }, stageError)) {
        return fail("ExtraProcessing failed " + stageError);
    }
    // The business log line commits with the document: one commit per save, and no line
    // for a document that was not stored.
    environment_->Log("Uporabnik je shranil dokument " + document.DocUniqId(), document.UserOwnerId,
                      3, 1);
    if (!transaction.Commit()) {
        return fail("Commit failed: " + connection_->LastError());
    }
    const int result = document.Uniq;
    // Past the commit the document is stored: a later problem is a warning, not a failure.
    LogMessage(1, "Doc PostProcessing");
    if (!RunStage([&] { return processing_->PostProcessing(document, RebuildMode(), wasNew); },
                  stageError)) {
        const auto message = "PostProcessing failed " + stageError;
        LogMessage(4, "(PostProcessing) " + message);
        document.Warnings.push_back(Trim(message));
        environment_->Log("Napaka pri shranjevanju dokumenta " + document.DocUniqId() + ": "
                              + message,
                          document.UserOwnerId, 3, 3);
    }
    if (document.Has(TDocumentProperty::dpBillOfMaterials)) {
        processing_->CopyBillOfMaterials(result);
    }
    LogMessage(1, "Doc " + document.DocUniqId() + " save time: "
                      + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count())
                      + " ms");
    return result;
}

int TDocManager::SaveVersion(TDocument& document) {
    if (document.GetParam("SKIP_VERSION") == "1") {
        return 0;
    }
    LogMessage(1, "Doc saving versions start");
    if (!documentDal_->SaveVersion(document)) {
        return 0;
    }
    return std::atoi(document.GetParam("VERSION").c_str());
}

int TDocManager::SaveHeader(TDocument& document) {
    if (document.Has(TDocumentProperty::dpVersions) && document.Uniq > 0) {
        if (!documentDal_->SaveVersion(document)) {
            environment_->Log("(DocManager.SaveHeader) Doc " + document.DocUniqId()
                                  + " version save error: " + connection_->LastError(),
                              environment_->CurrentUser(), 3, 3);
        }
    }
    SetStatusOnPayment(document);
    const bool headerOnly = document.GetParam("HEADER_ONLY") == "1";
    const bool skipVersion = document.GetParam("SKIP_VERSION") == "1";
    if (document.HasParam("SKIP_VERSION") >= 0) {
        (void)document.RemoveParam("SKIP_VERSION");
    }
    const int result = documentDal_->SaveHeader(document, headerOnly);
    if (skipVersion) {
        document.AddParam("SKIP_VERSION", "1", "", 1, true);
    }
    if (result > 0) {
        environment_->Log("(DocManager.SaveHeader) Doc " + document.DocUniqId() + " saved",
                          environment_->CurrentUser(), 3, 1);
    }
    return result;
}

bool TDocManager::Lock(int headerId) {
    LogMessage(2, "Locking document ID=" + std::to_string(headerId));
    return documentDal_->Lock(headerId);
}

bool TDocManager::LockPayment(int paymentId) {
    LogMessage(2, "Locking document UNIQ=" + std::to_string(paymentId));
    return documentDal_->LockPayment(paymentId);
}

void TDocManager::UpdatePrintCount(const TDocument& document) {
    documentDal_->UpdatePrintCount(document);
    const std::string copy = std::to_string(document.PrintCount - 1)
                             + (document.PrintCount == 1 ? " (original izpis)" : "");
    environment_->Log("Izpis kopije št. " + copy + " računa " + document.DocUniqId(),
                      environment_->CurrentUser(), 7, 1);
}

bool TDocManager::CopyPayments(int fromHeaderId, const TDocument& target, bool negate,
                               TDateTime paymentDate, const std::string& owner) {
    const auto now = environment_->Now();
    for (auto payment : environment_->DocPayments(fromHeaderId)) {
        payment.Uniq = 0;
        payment.Link = target.Uniq;
        payment.Sklic = target.DocUniqId();
        payment.BusinessYear = std::atoi(target.BusinessYear.c_str());
        if (negate) {
            payment.Value = -payment.Value;
            payment.Tax = -payment.Tax;
        }
        payment.DatePayment = paymentDate;
        payment.DateEntry = now;
        if (!owner.empty()) {
            payment.UserOwner = owner;
        }
        if (!environment_->SavePayment(payment)) {
            return false;
        }
    }
    return true;
}

int TDocManager::Storno(int headerId) {
    auto original = documentDal_->LoadDocument(headerId);
    if (!original) {
        return 0;
    }
    AddObjectsToDoc(*original);
    // The cancellation, the cancelled status and the negated payments are one unit: when
    // the cancellation document cannot be stored, the original stays as it was.
    UseReadCommitted();
    TTransaction transaction(*connection_);
    if (!transaction.Active()) {
        return 0;
    }
    const auto cancelledNumber = original->DocUniqId();
    original->Status = kDocStatusCancelled;
    if (documentDal_->SaveHeader(*original, false) == 0) {
        return 0;
    }
    auto copy = documentDal_->LoadDocument(headerId);
    if (!copy) {
        return 0;
    }
    const auto now = environment_->Now();
    copy->Uniq = 0;
    copy->SetDocId(0);
    copy->BusinessYear = std::to_string(GetBusinessYear());
    copy->Link = cancelledNumber;
    copy->Status = kDocStatusCancellation;
    copy->SetDateDocument(now);
    copy->DateDelivery = now;
    copy->DateExpire = now;
    copy->ValuePayed = Money();
    copy->ZOI.clear();
    copy->EOR.clear();
    copy->FursId.clear();
    for (std::size_t i = 0; i < copy->ItemCount(); ++i) {
        copy->Item(i).Qty = -copy->Item(i).Qty;
    }
    copy->RecalcDocValues();
    const int result = Save(copy.get(), false, false);
    if (result < 1) {
        return 0;
    }
    environment_->Log("Uporabnik je storniral dokument " + cancelledNumber + " v "
                          + copy->DocUniqId(),
                      environment_->CurrentUser(), 3, 1);
    if (!CopyPayments(headerId, *copy, true, now, {})) {
        return 0;
    }
    if (!transaction.Commit()) {
        return 0;
    }
    return result;
}

bool TDocManager::Delete(bool ownTransaction, bool recalcStocks, bool deleteVersions,
                         TDocument& document) {
    if (document.Uniq <= 0) {
        return true;
    }
    std::optional<TTransaction> transaction;
    if (ownTransaction) {
        transaction.emplace(*connection_);
        if (!transaction->Active()) {
            return false;
        }
    }
    const auto* type = document.DocType();
    if (recalcStocks && type
        && (type->StockInfluence != TDocStockInfluence::dsiNoInfluence || document.IsKonsig())) {
        std::string error;
        if (!RunStage([&] { return processing_->InvalidateStocks(document); }, error)) {
            return false;
        }
    }
    if (document.Status == kDocStatusCancellation && !document.Link.empty()) {
        if (auto cancelled = documentDal_->LoadDocument(document.Link)) {
            cancelled->Status = kDocStatusOpen;
            if (documentDal_->SaveHeader(*cancelled, false) == 0) {
                return false;
            }
        }
    }
    if (!documentDal_->DeleteDocument(document)) {
        return false;
    }
    if (deleteVersions && !documentDal_->ClearVersions(document.Uniq)) {
        return false;
    }
    return !transaction || transaction->Commit();
}

bool TDocManager::Delete(int headerId) {
    auto document = Load(headerId);
    return document && Delete(true, true, true, *document);
}

// --- transfers -----------------------------------------------------------------------------------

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
    result->DateExpire = TDateTime(now.Days() + VariableInt("DEFAULT_PAYMENT_DELAY", 0));
    result->DateLastModify = now;
    result->ValuePayed = Money();
    result->PrintCount = 0;
    result->ZOI.clear();
    result->EOR.clear();
    result->FursId.clear();
    result->Category = 0;
    const auto* type = result->DocType();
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
    if (type && type->DocStockType == TDocumentType::dtInput) {
        result->Discount1 = result->Discount2 = result->Discount3 = result->Discount4 = 0;
        result->DiscountExtra = Money();
        for (std::size_t i = 0; i < result->ItemCount(); ++i) {
            auto& item = result->Item(i);
            item.Discount = item.Rebate = item.Rebate1 = item.Rebate2 = item.Rebate3 = 0;
        }
    }
    if (sourceInvertQty) {
        for (std::size_t i = 0; i < result->ItemCount(); ++i) {
            result->Item(i).Qty = -result->Item(i).Qty;
        }
    }
    int installments = 0;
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
    if (!result->Has(TDocumentProperty::dpCopyInstallments)) {
        (void)result->RemoveParam("INSTALLMENT_COUNT");
        (void)result->RemoveParam("INSTALLMENTS");
    }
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
    result->RecalcDocValues();
    return result;
}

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
    for (std::size_t i = taken.size(); i-- > 0;) {
        if (taken[i]) {
            (void)transferred->DeleteSpecification(i);
        }
    }
    transferred->RecalcDocValues();
    return transferred;
}

bool TDocManager::DocTotallyUsed(const TDocument& document, int newType) {
    auto rest = UseAsTypeTrack(document.Uniq, newType, false, true);
    return rest && rest->ItemCount() == 0;
}

void TDocManager::ClearEmptySpecifications(TDocument& document) {
    for (std::size_t i = document.ItemCount(); i-- > 0;) {
        if (document.Item(i).Qty == 0) {
            (void)document.DeleteSpecification(i);
        }
    }
}

std::unique_ptr<TDocument> TDocManager::NewDiff(int partnerId) {
    return New(docTypeDal_->GetDocTypeFromProperty("INVENTORY_DIFF"), partnerId);
}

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
            if (!CopyPayments(id, bill, false, bill.DateDocument(), bill.UserOwnerId)) {
                LogMessage(4, "(OfferProformasToBill) payments of " + std::to_string(id)
                                  + " not copied");
                continue;
            }
            (void)Storno(id);
        }
    }
    if (offer->Has(TDocumentProperty::dpCloseOnUse)) {
        (void)Lock(offer->Uniq);
    }
}

bool TDocManager::CheckLastWarning(const TDocument& newWarning, const TDocument& previous,
                                   TNumMode mode) {
    for (const auto& item : previous.Specification()) {
        const bool inNew = newWarning.FindFirstSpecificationDesc(item->Description) != nullptr;
        if (mode == TNumMode::nmAny && inNew) {
            return true;
        }
        if (mode == TNumMode::nmAll && !inNew) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<TDocument> TDocManager::CreateDocWarning(bool save, int partnerId, int headerId,
                                                         bool onlyExpired, Money extraCost,
                                                         int type) {
    const int warningType = type < 1 ? documents_.Warning : type;
    auto unpaid = documentDal_->ViewExpiredDocuments(partnerId, headerId, onlyExpired);
    if (!unpaid || unpaid->RowCount() == 0) {
        LogMessage(3, "No warnings for partner ID=" + std::to_string(partnerId));
        return nullptr;
    }
    auto warning = New(warningType, partnerId);
    const auto now = environment_->Now();
    int i = 0;
    for (unpaid->First(); !unpaid->Eof(); unpaid->Next(), ++i) {
        const auto number = unpaid->AsText("DOC_UNIQ");
        warning->AddParam("FROM_DOC_" + std::to_string(i), unpaid->AsText("ID"), number, i + 1,
                          false);
        TDocItem::TLoadedValues values;
        values.Index = i + 1;
        values.Description = unpaid->AsText("DESCRIPTION") + " " + number;
        const auto entry = DateTimeOf(*unpaid, "DATE_ENTRY");
        const auto expire = DateTimeOf(*unpaid, "DATE_EXPIRE");
        values.SerialNumber = entry.ToDateText() + std::string(12, ' ') + expire.ToDateText() + " ";
        values.LotDate1 = now;
        values.LotDate2 = now;
        values.IsService = true;
        values.Qty = 1;
        values.PriceRetail = MoneyOf(*unpaid, "SUM_RETAILTAX").ToDouble();
        values.PricePurchase = MoneyOf(*unpaid, "SUM_UNPAYED").ToDouble();
        values.PricePurchaseNoTax = values.PricePurchase;
        values.PricePurchaseOriginal = MoneyOf(*unpaid, "SUM_PAYED").ToDouble();
        warning->AddSpecification(std::make_unique<TDocItem>(warning.get(), values));
        warning->ValuePayed += MoneyOf(*unpaid, "SUM_PAYED");
    }
    int number = 1;
    auto previous =
        documentDal_->View({{TDocColumn::DocType, TListCompare::Equal, std::int64_t{15}},
                            {TDocColumn::PartnerId, TListCompare::Equal, std::int64_t{partnerId}}},
                           false);
    if (previous && previous->RowCount() > 0) {
        previous->First();
        if (auto last = documentDal_->LoadDocument(static_cast<int>(previous->AsInt64("ID")))) {
            if (CheckLastWarning(*warning, *last, TNumMode::nmAny)) {
                number = std::atoi(last->GetParam("WARNING_NUMBER").c_str()) + 1;
            }
        }
    }
    warning->AddParam("WARNING_NUMBER", number, "", 1, true);
    if (extraCost.IsPositive()) {
        TDocItem::TLoadedValues values;
        values.Index = i + 1;
        values.Description = "Strošek opomina";
        values.IsService = true;
        values.Qty = 1;
        values.PriceRetail = extraCost.ToDouble();
        values.PricePurchase = extraCost.ToDouble();
        values.PricePurchaseNoTax = extraCost.ToDouble();
        warning->AddSpecification(std::make_unique<TDocItem>(warning.get(), values));
    }
    warning->RecalcDocValues();
    if (save) {
        (void)Save(warning.get(), false, false);
    }
    return warning;
}

// --- types and years -------------------------------------------------------------------------

std::unique_ptr<TDocType> TDocManager::LoadDocType(int id) {
    return docTypeDal_->Load(id);
}

int TDocManager::SaveDocType(TDocType& type) {
    return docTypeDal_->Save(type);
}

void TDocManager::SetDocType(TDocument& document, int typeId) {
    if (typeId != document.DocTypeId()) {
        document.SetDocType(LoadDocType(typeId));
    }
}

std::unique_ptr<TDocType> TDocManager::GetDocType(const std::string& token) {
    const int id = docTypeDal_->GetDocTypeFromProperty(token);
    if (id == 0) {
        LogMessage(4, "Missing doc type ID=\"" + std::to_string(id) + "\" with property \"" + token
                          + "\"");
        return nullptr;
    }
    return LoadDocType(id);
}

std::vector<std::unique_ptr<TDocType>> TDocManager::GetDocumentTransfers(int typeId) {
    std::vector<std::unique_ptr<TDocType>> types;
    for (const auto& id : GetDocumentTransfersIds(typeId)) {
        auto type = LoadDocType(std::atoi(id.c_str()));
        if (type->Id > 0 && type->Active) {
            types.push_back(std::move(type));
        }
    }
    return types;
}

std::vector<std::string> TDocManager::GetDocumentTransfersIds(int typeId) {
    return LoadDocType(typeId)->TransferrableTo;
}

std::unique_ptr<TDocType> TDocManager::GetFirstDocumentType(const std::string& group) {
    auto types = docTypeDal_->GetDocumentTypes(group, TDocumentType::dtAll, 5);
    if (types.empty()) {
        LogMessage(4, "(GetFirstDocumentType) No templates for group \"" + group + "\"");
        return nullptr;
    }
    return std::move(types.front());
}

bool TDocManager::HasDocTypeKonsig() {
    for (const auto& type : docTypeDal_->GetDocumentTypes("MPO", -1, false)) {
        if (type->StoredProperties().find("KONSIG") != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool TDocManager::HasDocTypeProduction() {
    for (const auto& type : docTypeDal_->GetDocumentTypes("MPO", -1, false)) {
        if (type->StoredProperties().find("BILL_OF_MATERIALS") != std::string::npos) {
            return true;
        }
    }
    return false;
}

double TDocManager::GetDefaultTax() {
    const auto text = Trim(environment_->GetVariable("DEFAULT_DOCUMENT_TAX"));
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return text.empty() || *end != '\0' ? 0.0 : static_cast<float>(value);
}

std::unique_ptr<TQuery> TDocManager::ViewByLink(int type, const std::string& link,
                                                const std::string& token) {
    TListConditions conditions{{TDocColumn::Link, TListCompare::Equal, link}};
    if (type > 0) {
        conditions.push_back({TDocColumn::DocType, TListCompare::Equal, std::int64_t{type}});
    }
    if (!token.empty()) {
        conditions.push_back({TDocColumn::Properties, TListCompare::Contains, token});
    }
    return documentDal_->View(conditions, false);
}

std::unique_ptr<TDocument> TDocManager::LoadLatest(int type, const std::string& link, int status) {
    auto rows = documentDal_->View({{TDocColumn::DocType, TListCompare::Equal, std::int64_t{type}},
                                    {TDocColumn::Status, TListCompare::Equal, std::int64_t{status}},
                                    {TDocColumn::Link, TListCompare::Equal, link}},
                                   false);
    if (!rows || rows->RowCount() == 0) {
        return nullptr;
    }
    rows->First();
    return Load(static_cast<int>(rows->AsInt64("ID")));
}

std::vector<std::unique_ptr<TDocument>> TDocManager::DsToList(TQuery* rows) {
    std::vector<std::unique_ptr<TDocument>> documents;
    if (!rows || !rows->Active()) {
        return documents;
    }
    for (rows->First(); !rows->Eof(); rows->Next()) {
        if (auto document = Load(static_cast<int>(rows->AsInt64("ID")))) {
            documents.push_back(std::move(document));
        }
    }
    return documents;
}

std::unique_ptr<TDocument> TDocManager::NewResult(int partnerId) {
    return New(docTypeDal_->GetDocTypeFromProperty("INVENTORY_RESULT"), partnerId);
}

int TDocManager::GetBusinessYear() {
    const auto calendarYear = environment_->Now().Year();
    const auto value = Trim(environment_->GetVariable("BUSINESS_YEAR"));
    if (value.empty()) {
        LogMessage(3, "BUSINESS_YEAR: No year set - setting to " + std::to_string(calendarYear));
        (void)environment_->SetVariable("BUSINESS_YEAR", std::to_string(calendarYear));
        return calendarYear;
    }
    int year = calendarYear;
    return ParseInt(value, year) ? year : calendarYear;
}

void TDocManager::SetBusinessYear(int year) {
    if (year > 0) {
        (void)environment_->SetVariable("BUSINESS_YEAR", std::to_string(year));
    }
}

bool TDocManager::RunRoutine(const std::string& sql, int year) {
    auto query = NewQuery("Archive", connection_, sql);
    query->SetParam("Y", std::to_string(year));
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(Archive) " + query->LastError());
        return false;
    }
    return true;
}

bool TDocManager::ArchiveYear(int year) {
    LogMessage(2, "Arhiviranje leta " + std::to_string(year));
    return RunRoutine("CALL ArchiveYear(:Y)", year);
}

bool TDocManager::DearchiveYear(int year) {
    LogMessage(2, "Dearhiviranje leta " + std::to_string(year));
    return RunRoutine("CALL DearchiveYear(:Y)", year);
}

bool TDocManager::GetIsArchivedYear(int year) {
    return documentDal_->IsArchivedYear(year);
}

} // namespace vesk
