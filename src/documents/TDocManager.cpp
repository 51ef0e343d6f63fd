/*
 * Runs the life of documents over one database connection: creating them, loading them through the
 * document DAL and completing them with user names, business year, type and totals, and saving,
 * cancelling, deleting and locking them. A save first applies prices, recalculates and checks the
 * document, then inside one transaction runs an optional rewrite delete, the processing stages,
 * the DAL write, an optional alongside write and the business log line, and commits once. A
 * deadlock reruns the whole save only when its transaction is the outermost. When a commit loses
 * its answer, header fingerprints and commit recovery decide whether the data was stored.
 * Processing stages come from an injected object or the built-in default.
 */
#include "documents/TDocManager.h"

#include "data/TDbConnection.h"
#include "data/TTransaction.h"
#include "documents/DocManagerText.h"
#include "documents/DocSqlValues.h"
#include "documents/IDocEnvironment.h"
#include "documents/TCommitRecovery.h"
#include "log/Log.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <thread>

namespace vesk {
using namespace docmanager;
namespace {

/// How often a save whose transaction the server ended with a deadlock is run again.
constexpr int kMaxSaveAttempts = 5;

/// Runs one processing stage; a stage that throws counts as failed.
bool RunStage(const std::function<bool()>& stage, std::string& message) {
    // An exception turns into false with its text in message, so callers handle a throwing stage
    // exactly like one that returned false.
    try {
        return stage();
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        // Anything not derived from std::exception is reported with a fixed message.
        message = "unknown error";
    }
    return false;
}

} // namespace

// Without a processing object the built-in default is used, so processing_ is never null here or
// after SetProcessing.
TDocManager::TDocManager(TDbConnection* connection, IDocEnvironment* environment,
                         IDocProcessing* processing)
    : connection_(connection)
    , environment_(environment)
    , processing_(processing ? processing : &defaultProcessing_) {
    // The type DAL is made first because the document DAL is given a pointer to it; both are owned
    // by this manager.
    docTypeDal_ = std::make_unique<TDocTypeDAL>(connection_);
    documentDal_ = std::make_unique<TDocumentDAL>(connection_, environment_, docTypeDal_.get());
    paymentDal_ = std::make_unique<TPaymentDAL>(connection_);
    // Default type ids are filled only on a live connection; some come from environment variables
    // with fixed fallbacks, the rest are fixed.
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
    // The default partner is kept both here and in the document DAL; SetDefaultPartnerId later
    // updates both.
    defaultPartnerId_ = VariableInt("DEFAULT_PARTNER_ID", 1);
    documentDal_->SetDefaultPartnerId(defaultPartnerId_);
    const int inventoryType = docTypeDal_->GetDocTypeFromProperty("INVENTORY_RESULT");
    // Without a type carrying INVENTORY_RESULT the last inventory date is not read; only a
    // non-zero date is logged.
    if (inventoryType > 0) {
        dateLastInventory_ = documentDal_->GetLastDocDate(inventoryType);
        if (!dateLastInventory_.IsZero()) {
            LogMessage(2, "Last inventory: " + dateLastInventory_.ToDateText());
        }
    }
}

void TDocManager::SetProcessing(IDocProcessing* processing) {
    // Null restores the built-in default, keeping the never-null rule of the constructor.
    processing_ = processing ? processing : &defaultProcessing_;
}

int TDocManager::VariableInt(const std::string& name, int defaultValue) {
    int value = defaultValue;
    // Text that ParseInt rejects gives defaultValue, whatever ParseInt left in value; surrounding
    // spaces are trimmed first.
    return ParseInt(Trim(environment_->GetVariable(name)), value) ? value : defaultValue;
}

void TDocManager::SetDefaultPartnerId(int partnerId) {
    defaultPartnerId_ = partnerId;
    documentDal_->SetDefaultPartnerId(partnerId);
    (void)environment_->SetVariable("DEFAULT_PARTNER_ID", std::to_string(partnerId));
}

// --- creation and loading --------------------------------------------------------------------

std::unique_ptr<TDocument> TDocManager::New(int typeId, int partnerId) {
    // The new document is unsaved (Uniq 0, DocId 0) and belongs to the given partner, or to the
    // default one when partnerId is 0 or negative.
    auto document = std::make_unique<TDocument>();
    document->Partner = environment_->LoadPartner(partnerId > 0 ? partnerId : defaultPartnerId_);
    document->BusinessYear = std::to_string(GetBusinessYear());
    document->Uniq = 0;
    document->SetDocType(LoadDocType(typeId));
    const auto now = environment_->Now();
    const auto rates = environment_->TaxRates(now);
    // The four extra-cost tax fields all start at rates.Hi for the current time.
    const auto standard = Money::FromDouble(rates.Hi);
    document->ExtraTransportTax = standard;
    document->ExtraCustomsTax = standard;
    document->ExtraStockTax = standard;
    document->ExtraOtherTax = standard;
    document->SetDocId(0);
    // Documents with the bill-of-materials property take partner 2 in place of the partner loaded
    // above.
    if (document->Has(TDocumentProperty::dpBillOfMaterials)) {
        document->Partner = environment_->LoadPartner(2);
    }
    document->SetDateDocument(now);
    document->DateLastModify = now;
    // The due date is the document day plus DEFAULT_PAYMENT_DELAY days, which is 0 when unset, so
    // by default it falls on the same day.
    document->DateExpire = TDateTime(now.Days() + VariableInt("DEFAULT_PAYMENT_DELAY", 0));
    document->Status = kDocStatusOpen;
    document->UserOwnerId = environment_->CurrentUser();
    document->UserOwnerName = environment_->UserRealName(document->UserOwnerId);
    document->Discount1 = document->Discount2 = document->Discount3 = document->Discount4 = 0;
    document->DiscountExtra = Money();
    return document;
}

// Fills in what a loaded record lacks: user names from their ids and a business year when it is
// empty. It also attaches the type object, reloaded from the type id on every call.
void TDocManager::AddObjectsToDoc(TDocument& document) {
    if (!document.UserAssignedId.empty() && !document.UserAssignedName) {
        document.UserAssignedName = environment_->UserRealName(document.UserAssignedId);
    }
    if (document.BusinessYear.empty()) {
        // Left empty when it cannot be read; a save then refuses the document.
        if (const auto year = ReadBusinessYear()) {
            document.BusinessYear = std::to_string(*year);
        }
    }
    if (!document.UserOwnerName && !document.UserOwnerId.empty()) {
        document.UserOwnerName = environment_->UserRealName(document.UserOwnerId);
    }
    document.SetDocType(LoadDocType(document.DocTypeId()));
}

void TDocManager::CompleteDocument(TDocument* document) {
    // Null, such as a failed load, passes through untouched, so every Load overload may return
    // null.
    if (!document) {
        return;
    }
    AddObjectsToDoc(*document);
    // Totals are recomputed only after AddObjectsToDoc has attached the type.
    document->RecalcDocValues();
}

bool TDocManager::SetCacheMode(const TDataset& list) {
    // Caching is on only when the DAL accepts the list; the id and year/type/number loads then try
    // the cache first.
    cached_ = documentDal_->SetCacheMode(list);
    return cached_;
}

void TDocManager::SetCached(bool cached) {
    cached_ = cached;
    // Turning caching off also empties the DAL cache, so no stale batch is read later.
    if (!cached)
        documentDal_->ClearCache();
}

bool TDocManager::ChangeListSize(bool large) {
    // The environment variable is written only after the DAL has switched the list. Failure to
    // store it is only logged, and the call still returns true.
    if (!documentDal_->ChangeListSize(large, schemaUser_, schemaPassword_))
        return false;
    documentDal_->SetLargeList(large);
    if (!environment_->SetVariable("LARGE_DOCUMENTS_LIST", large ? "1" : "0"))
        LogMessage(4, "(ChangeListSize) LARGE_DOCUMENTS_LIST not stored");
    return true;
}

std::optional<std::int64_t> TDocManager::GetPartnerTotalLatePayments(int partnerId) {
    // Lateness is judged against MAX_PAYMENT_DELAY, which is 0 when it is unset or unparsable.
    return documentDal_->GetPartnerTotalLatePayments(partnerId,
                                                     VariableInt("MAX_PAYMENT_DELAY", 0));
}

std::optional<std::int64_t> TDocManager::GetPartnerTotalUnpayedDocs(int partnerId) {
    return documentDal_->GetPartnerTotalUnpayedDocs(partnerId, environment_->Now());
}

std::unique_ptr<TDocument> TDocManager::Load(int headerId) {
    // A document outside the batch is read as usual: a batch is a shortcut, never a limit.
    auto document = cached_ ? documentDal_->LoadDocumentFromCache(headerId) : nullptr;
    // A cache miss, or caching turned off, falls back to a direct read.
    if (!document)
        document = documentDal_->LoadDocument(headerId);
    CompleteDocument(document.get());
    return document;
}

std::unique_ptr<TDocument> TDocManager::Load(int year, int type, int number) {
    // A number of 0 or below yields a new, unsaved document of that type for the default partner
    // instead of a lookup.
    if (number <= 0) {
        return New(type, defaultPartnerId_);
    }
    auto document = cached_ ? documentDal_->LoadDocumentFromCache(year, type, number) : nullptr;
    if (!document)
        document = documentDal_->LoadDocument(year, type, number);
    CompleteDocument(document.get());
    return document;
}

// Lookups by number text, by type and link, by call reference, internal reads and version reads
// always go to the database, never to the cache.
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
    // A document read with DocId 0 is treated as not found and is not completed.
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
    // Only year-type-number text is accepted whose first dash is at position 4, whose type has at
    // most three characters and whose number has exactly five. For example, 1234-12-12345 gives
    // year 1234, type 12, number 12345.
    if (second != std::string::npos && first == 4 && second - first - 1 <= 3
        && documentNumber.size() - second - 1 == 5) {
        if (!ParseInt(documentNumber.substr(0, first), year)
            || !ParseInt(documentNumber.substr(first + 1, second - first - 1), type)
            || !ParseInt(documentNumber.substr(second + 1), number)) {
            year = type = number = 0;
        }
    }
    // Any other shape leaves all three at 0. Load then builds a new document, whose DocId 0 makes
    // this call return null.
    auto document = Load(year, type, number);
    if (!document || document->DocId() == 0) {
        return nullptr;
    }
    return document;
}

std::unique_ptr<TDocument> TDocManager::LoadHeader(int headerId, bool withParams) {
    auto document = documentDal_->LoadHeader(headerId, withParams);
    // Headers are completed with names, year and type, but unlike full loads they are not
    // recalculated.
    if (document) {
        AddObjectsToDoc(*document);
    }
    return document;
}

std::unique_ptr<TDocument> TDocManager::LoadHeader(int year, int type, int number) {
    // This overload always loads the parameters with the header.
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
    // The text is split at its first two dashes with no width limits, unlike LoadFromCallEx:
    // 1234-12-7 gives year 1234, type 12, number 7.
    if (second == std::string::npos || !ParseInt(documentNumber.substr(0, first), year)
        || !ParseInt(documentNumber.substr(first + 1, second - first - 1), type)
        || !ParseInt(documentNumber.substr(second + 1), number)) {
        return nullptr;
    }
    // Year and type must be positive and the number 0 or more; the -1 start value rejects a number
    // that was never parsed.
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

// --- saving --------------------------------------------------------------------------------------

int TDocManager::Save(TDocument* document, bool rewrite, bool checkStock) {
    // Shorthand with no alongside write; the attempt count of 0 matters only when there is one.
    return Save(document, rewrite, checkStock, {}, 0);
}

bool TDocManager::IsRegisteredInvoice(const TDocument& document) {
    // Either a non-empty EOR or a non-empty kUnverifiedEorParam marks a tax-report document as
    // registered.
    return document.Has(TDocumentProperty::dpTaxReport)
           && (!document.EOR.empty() || !document.GetParam(kUnverifiedEorParam).empty());
}

int TDocManager::Save(TDocument* document, bool rewrite, bool checkStock,
                      const TSaveAlongside& alongside, int attempts) {
    if (!document) {
        return -1;
    }
    // Only a stored document can be registered. This early check uses the loaded fields; SaveOnce
    // checks the stored header again under a lock.
    if (document->Uniq > 0 && IsRegisteredInvoice(*document)) {
        LogMessage(4, "Doc " + document->DocUniqId() + " not saved: registered with EOR "
                          + document->EOR);
        document->Errors.push_back(kRegisteredInvoiceText);
        return -1;
    }
    // Prices, totals and payment status are set before the checks, so the checks see the values
    // that will be stored.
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
    if (document->BusinessYear.empty()) {
        // Its number and year would be guessed; the checks could not even see it.
        LogMessage(4, "Doc " + document->DocUniqId() + " not saved: no business year");
        document->Errors.push_back(
            "Interna napaka - Dokument ni bil shranjen (DocumentDAL.SaveDocument)!");
        return 0;
    }
    // A stored versioned document saves its prior version before the save's own transaction
    // begins. A failure is only logged and does not stop the save; rebuild mode skips this step.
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
    // Errors are copied so that every retry starts from the messages the checks left, not from
    // those added by the failed try.
    const auto errors = document->Errors;
    for (int attempt = 1; attempt <= kMaxSaveAttempts; ++attempt) {
        bool retry = false;
        result = SaveOnce(*document, rewrite, retry, alongside, attempts);
        // The loop stops on success, on a failure that is not a deadlock, inside a caller's
        // transaction, or after the fifth attempt.
        if (result > 0 || !retry || !outermost || attempt == kMaxSaveAttempts) {
            break;
        }
        // The wait before the next try is attempt × 20 ms plus the connection id modulo 20:
        // connection 45 on attempt 2 waits 40 + 5 = 45 ms.
        LogMessage(3, "Doc " + document->DocUniqId() + " save repeated after a deadlock");
        document->Errors = errors;
        // Step aside for a moment, a little longer each time, so the two do not meet again.
        std::this_thread::sleep_for(std::chrono::milliseconds(
            attempt * 20 + static_cast<int>(connection_->ConnectionId() % 20)));
    }
    return result;
}

// One try of a save in its own transaction, nested when the caller already has one. It returns
// Uniq once committed and 0 on any failure or unknown outcome. retry is set only when a deadlock
// ended the transaction or failed the commit.
int TDocManager::SaveOnce(TDocument& document, bool rewrite, bool& retry,
                          const TSaveAlongside& alongside, int attempts) {
    const auto start = std::chrono::steady_clock::now();
    // Uniq, DocId and BankCall are saved first so that fail can hand the document back exactly as
    // it came in.
    const int savedUniq = document.Uniq;
    const int savedDocId = document.DocId();
    const auto savedBankCall = document.BankCall;
    // wasNew is taken before the write gives the document a Uniq; PostProcessing receives it after
    // the commit.
    const bool wasNew = savedUniq <= 0;
    const bool outermost = connection_->TransactionDepth() == 0;
    // Numbers drawn as "largest + 1" see what other tills stored meanwhile: the connection
    // reads committed rows from its start (one session statement, not one per save).
    TTransaction transaction(*connection_);
    // Shared failure path. It decides retry from whether the server dropped the transaction for a
    // deadlock, then rolls back. Only after that does it write the DAL's deferred save errors,
    // restore the identifiers and log. It always returns 0.
    auto fail = [&](const std::string& message) {
        LogMessage(4, message);
        retry = connection_->TransactionLost()
                && ClassifyDbError(connection_->TransactionLostError()) == TDbErrorKind::Deadlock;
        transaction.Rollback();
        documentDal_->WriteDeferredSaveErrors();
        // Nothing of this save is stored: the document gets back what it had before.
        document.Uniq = savedUniq;
        document.SetDocId(savedDocId);
        document.BankCall = savedBankCall;
        environment_->Log("Napaka pri shranjevanju dokumenta " + document.DocUniqId() + ": "
                              + message + " " + JoinLines(document.Errors, " "),
                          document.UserOwnerId, 3, 3);
        return 0;
    };
    // Without an active transaction nothing has been written, so fail only restores and logs.
    if (!transaction.Active()) {
        return fail("Start Transaction failed");
    }
    // The stored header decides, locked until the commit: the resender may have registered
    // the invoice since it was loaded, and a rewrite would drop its EOR.
    if (savedUniq > 0 && document.Has(TDocumentProperty::dpTaxReport)) {
        const auto storedEor = documentDal_->LockStoredEor(savedUniq);
        // A stored header that cannot be read refuses the save rather than risk rewriting a
        // registered invoice.
        if (!storedEor) {
            return fail("Stored header not read");
        }
        if (!storedEor->empty()) {
            document.Errors.push_back(kRegisteredInvoiceText);
            return fail("Doc " + document.DocUniqId() + " is registered with EOR " + *storedEor);
        }
    }
    std::string stageError;
    // What a stored header looked like before, so a lost commit of a rewrite is not mistaken
    // for a stored one when both look the same.
    std::optional<std::string> before;
    // Fingerprints are needed only at the outermost level, where a lost commit can be looked into.
    if (outermost && savedUniq > 0) {
        before = TCommitRecovery::Fingerprint(*connection_, savedUniq);
    }
    // A rewrite deletes the stored copy inside this same transaction, with stock invalidation but
    // without its own transaction or version clearing, so a later failure brings it back with the
    // rollback. A stored copy that cannot be loaded is simply not deleted.
    if (rewrite && savedUniq > 0) {
        LogMessage(1, "Doc rewrite");
        if (auto stored = documentDal_->LoadDocument(savedUniq)) {
            // Deleting a cancellation reopens what it cancelled; rewriting it must not.
            if (stored->Status == kDocStatusCancellation) {
                stored->Status = kDocStatusOpen;
            }
            if (!Delete(false, true, false, *stored)) {
                return fail("Rewrite: delete failed");
            }
        }
    }
    LogMessage(1, "Doc PreProcessing");
    // The order is PreProcessing, the DAL write, inventory clearing, StockProcessing,
    // ExtraProcessing; a failure at any stage rolls back all of them.
    if (!RunStage([&] { return processing_->PreProcessing(document); }, stageError)) {
        return fail("PreProcessing failed " + stageError);
    }
    LogMessage(1, "Doc save core");
    // A result below 1 from the DAL counts as a failed write.
    if (documentDal_->SaveDocument(document) < 1) {
        LogMessage(1, "Saving document");
        document.Errors.push_back(
            "Interna napaka - Dokument ni bil shranjen (DocumentDAL.SaveDocument)!");
        return fail("Saving document");
    }
    const int inventoryType = docTypeDal_->GetDocTypeFromProperty("INVENTORY_RESULT");
    // Saving an inventory-result document clears all stocks before its own stock processing; the
    // konsig flag comes from the document's property.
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
    if (alongside) {
        // A failed try leaves nothing behind (its savepoint is undone); a lost transaction
        // ends the tries, the save fails and says so.
        bool written = false;
        // At least one try is made even when attempts is 0 or negative; with attempts 3 there are
        // up to three savepoint tries.
        for (int attempt = 1; !written && attempt <= std::max(attempts, 1); ++attempt) {
            TTransaction step(*connection_);
            written = step.Active() && alongside(document) && step.Commit();
            if (!written && connection_->TransactionLost()) {
                break;
            }
        }
        if (!written) {
            document.Errors.push_back("Plačila dokumenta " + document.DocUniqId()
                                      + " niso bila zapisana; dokument ni shranjen.");
            return fail("Rows of the document not written");
        }
    }
    // The business log line commits with the document: one commit per save, and no line
    // for a document that was not stored.
    environment_->Log("Uporabnik je shranil dokument " + document.DocUniqId(), document.UserOwnerId,
                      3, 1);
    // A header saved before is told apart by what it holds now; a new one by its row id
    // alone, which the server never hands out twice, so nothing needs reading back for it.
    std::optional<std::string> written;
    if (outermost && savedUniq > 0) {
        const auto fingerprint = TCommitRecovery::Fingerprint(*connection_, document.Uniq);
        // An empty fingerprint could not be told apart from an unread one, so both fail the save.
        if (!fingerprint || fingerprint->empty()) {
            return fail("Saved header not read back");
        }
        written = *fingerprint;
    }
    // The session id is taken before the commit so that recovery can look for that session's work
    // afterwards.
    const auto sessionId = connection_->ConnectionId();
    if (!transaction.Commit()) {
        const auto error = connection_->LastError();
        const auto kind = connection_->LastErrorKind();
        // Inside a caller's transaction, or for any error other than a lost connection, the commit
        // has simply failed.
        if (!outermost || kind != TDbErrorKind::ConnectionLost) {
            const int failed = fail("Commit failed: " + error);
            // On a cluster the commit is where a conflicting write of another node is found
            // (a certification failure, reported as a deadlock); nothing was stored, so the
            // save runs again like after any deadlock.
            retry = retry || (outermost && kind == TDbErrorKind::Deadlock);
            return failed;
        }
        LogMessage(4, "(Save) Commit of " + document.DocUniqId() + " lost its answer: " + error);
        // When the rewrite left the header fingerprint unchanged, reading it back proves nothing,
        // so the outcome is Unknown without asking. Otherwise commit recovery decides.
        const auto outcome =
            before && written && *before == *written
                ? TCommitOutcome::Unknown
                : TCommitRecovery::FindOut(*connection_, sessionId, document.Uniq, written);
        switch (outcome) {
        case TCommitOutcome::Committed:
            LogMessage(3, "(Save) Doc " + document.DocUniqId() + " was committed");
            break;
        case TCommitOutcome::NotCommitted:
            // Known not stored: the ordinary failure path, which also restores the identifiers.
            return fail("Commit failed: " + error);
        case TCommitOutcome::Unknown:
            // The document keeps its id and number: saving it again updates the stored one
            // if there is one, so the sale can never be stored twice.
            LogMessage(4, "(Save) Doc " + document.DocUniqId() + " may or may not be stored");
            document.Errors.push_back(
                "Povezava z bazo je bila prekinjena med shranjevanjem dokumenta "
                + document.DocUniqId()
                + ". Ni znano, ali je shranjen; ponovno shranjevanje ga ne podvoji.");
            // Returns without fail, so the identifiers assigned by the write are neither rolled
            // back nor restored.
            return 0;
        }
    }
    // The result is fixed here, so nothing PostProcessing does changes what this call returns.
    const int result = document.Uniq;
    // Past the commit the document is stored: a later problem is a warning, not a failure.
    LogMessage(1, "Doc PostProcessing");
    // PostProcessing is told about rebuild mode and whether the document was new.
    if (!RunStage([&] { return processing_->PostProcessing(document, RebuildMode(), wasNew); },
                  stageError)) {
        const auto message = "PostProcessing failed " + stageError;
        LogMessage(4, "(PostProcessing) " + message);
        document.Warnings.push_back(Trim(message));
        environment_->Log("Napaka pri shranjevanju dokumenta " + document.DocUniqId() + ": "
                              + message,
                          document.UserOwnerId, 3, 3);
    }
    // Bill-of-materials copying runs after the commit, and nothing it returns is used.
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
    // Returns the number in the VERSION parameter after a stored version. Returns 0 when
    // SKIP_VERSION is 1 or the DAL fails; atoi also gives 0 for non-numeric text.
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
    // The prior version is stored before the header changes, outside the header's transaction; a
    // failure is only logged.
    if (document.Has(TDocumentProperty::dpVersions) && document.Uniq > 0) {
        if (!documentDal_->SaveVersion(document)) {
            environment_->Log("(DocManager.SaveHeader) Doc " + document.DocUniqId()
                                  + " version save error: " + connection_->LastError(),
                              environment_->CurrentUser(), 3, 3);
        }
    }
    SetStatusOnPayment(document);
    // Both flags are read before SKIP_VERSION is removed, so the DAL write never sees it. It is
    // added back afterwards, successful write or not, but only when its value was 1.
    const bool headerOnly = document.GetParam("HEADER_ONLY") == "1";
    const bool skipVersion = document.GetParam("SKIP_VERSION") == "1";
    if (document.HasParam("SKIP_VERSION") >= 0) {
        (void)document.RemoveParam("SKIP_VERSION");
    }
    // Header, parameters, taxes and statistics are stored together or not at all.
    TTransaction transaction(*connection_);
    // Without an active transaction the DAL is not called and the result stays 0.
    int result = transaction.Active() ? documentDal_->SaveHeader(document, headerOnly) : 0;
    // A failed commit turns a successful DAL write into 0, and no success line is logged.
    if (result > 0 && !transaction.Commit()) {
        LogMessage(4, "(DocManager.SaveHeader) Commit failed: " + connection_->LastError());
        result = 0;
    }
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
    // The lock wrappers only log and pass the ids to the DAL; whether a lock was taken is whatever
    // the DAL returns.
    return documentDal_->Lock(headerId);
}

bool TDocManager::LockPayment(int paymentId) {
    LogMessage(2, "Locking document UNIQ=" + std::to_string(paymentId));
    return documentDal_->LockPayment(paymentId);
}

bool TDocManager::Lock(const std::vector<int>& headerIds) {
    LogMessage(2, "Locking " + std::to_string(headerIds.size()) + " documents");
    return documentDal_->Lock(headerIds);
}

bool TDocManager::LockPayments(const std::vector<int>& paymentIds) {
    LogMessage(2, "Locking " + std::to_string(paymentIds.size()) + " payments");
    return documentDal_->LockPayments(paymentIds);
}

void TDocManager::UpdatePrintCount(const TDocument& document) {
    documentDal_->UpdatePrintCount(document);
    // The log counts copies from PrintCount − 1: a count of 1 logs copy 0, marked as the original
    // print, and a count of 3 logs copy 2.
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
        // atoi gives 0 for an empty or non-numeric business year.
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

// Cancels a document in one transaction. It marks the original cancelled, saves a fresh copy with
// negated quantities as a new cancellation linked to the original's number, and copies the
// payments negated. It returns the cancellation's Uniq, or 0 on any failure.
int TDocManager::Storno(int headerId) {
    auto original = documentDal_->LoadDocument(headerId);
    if (!original) {
        return 0;
    }
    AddObjectsToDoc(*original);
    // The cancellation, the cancelled status and the negated payments are one unit: when
    // the cancellation document cannot be stored, the original stays as it was.
    TTransaction transaction(*connection_);
    if (!transaction.Active()) {
        return 0;
    }
    // The original's number is read before any change; it becomes the cancellation's Link.
    const auto cancelledNumber = original->DocUniqId();
    original->Status = kDocStatusCancelled;
    if (documentDal_->SaveHeader(*original, false) == 0) {
        return 0;
    }
    // A second, fresh read becomes the cancellation, so the original object is never turned into
    // the copy.
    auto copy = documentDal_->LoadDocument(headerId);
    if (!copy) {
        return 0;
    }
    const auto now = environment_->Now();
    // Uniq 0 makes the save treat the copy as new; it takes the current business year rather than
    // the original's.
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
    // The cancellation is a new invoice of its own: it is registered, printed and paid by
    // reference afresh, by whoever cancels.
    for (const char* name :
         {"FURS_VKR_ID", "FURS_SENT_TIME", "FURS_TIME_MS", kUnverifiedEorParam}) {
        (void)copy->RemoveParam(name);
    }
    copy->PrintCount = 0;
    copy->BankCall.clear();
    copy->UserOwnerId = environment_->CurrentUser();
    copy->UserOwnerName = environment_->UserRealName(copy->UserOwnerId);
    // Only quantities change sign; prices keep theirs, and the totals are recomputed right after.
    for (std::size_t i = 0; i < copy->ItemCount(); ++i) {
        copy->Item(i).Qty = -copy->Item(i).Qty;
    }
    copy->RecalcDocValues();
    // Save runs nested inside this transaction, so its deadlock retry loop does not repeat it.
    const int result = Save(copy.get(), false, false);
    if (result < 1) {
        return 0;
    }
    environment_->Log("Uporabnik je storniral dokument " + cancelledNumber + " v "
                          + copy->DocUniqId(),
                      environment_->CurrentUser(), 3, 1);
    // Payments are negated and dated now; an empty owner keeps each payment's own owner.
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
    // Without ownTransaction the caller's transaction decides, and the final line returns true
    // without committing.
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
    // Deleting a cancellation reopens the document its Link names; a Link that loads nothing is
    // skipped.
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
    // Loading goes through the cache-aware Load, so with caching on the copy deleted may come from
    // the batch. The delete then runs in its own transaction with stocks and versions.
    auto document = Load(headerId);
    return document && Delete(true, true, true, *document);
}

std::vector<int> TDocManager::HeaderIds(const TListConditions& conditions) {
    // Only the ID column of the matching rows is read; a failed view gives an empty list, the same
    // as no matches.
    std::vector<int> ids;
    auto rows = documentDal_->View(conditions, false);
    if (!rows)
        return ids;
    for (rows->First(); !rows->Eof(); rows->Next())
        ids.push_back(static_cast<int>(rows->AsInt64("ID")));
    return ids;
}

} // namespace vesk
