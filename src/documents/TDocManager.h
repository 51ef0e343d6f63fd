#pragma once

#include "documents/IDocProcessing.h"
#include "documents/TDocTypeDAL.h"
#include "documents/TDocTypes.h"
#include "documents/TDocument.h"
#include "documents/TDocumentDAL.h"
#include "documents/TPaymentDAL.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class IDocEnvironment;
class IPartnerRegistryCheck;
class TDbConnection;

enum class TComapareResult { crDifferent, crEqual };
enum class TNumMode { nmAll, nmAny };

/// The business rules over documents: creating them with their defaults, loading, checking,
/// saving inside one transaction around the processing stages, numbering, cancelling,
/// transferring into other types, reminders and business years. Owns the document, type
/// and payment-mode data access. Used from one thread.
class TDocManager {
public:
    /// `environment` and `processing` are not owned; without `processing` the stages do
    /// nothing.
    TDocManager(TDbConnection* connection, IDocEnvironment* environment,
                IDocProcessing* processing = nullptr);

    [[nodiscard]] TDocumentDAL& DocumentDAL() { return *documentDal_; }
    /// The ids of the headers that meet every condition; empty when none or the read failed.
    [[nodiscard]] std::vector<int> HeaderIds(const TListConditions& conditions);
    /// The header rows (with `DOC_UNIQ`, `FURS_ID`, `SUM_RETAILTAX`, `DOC_NOTES_EX`) that
    /// meet every condition, newest first; null when the read failed.
    [[nodiscard]] std::unique_ptr<TQuery> View(const TListConditions& conditions) {
        return documentDal_->View(conditions, false);
    }
    [[nodiscard]] TDocTypeDAL& DocTypeDAL() { return *docTypeDal_; }
    [[nodiscard]] TPaymentDAL& PaymentDAL() { return *paymentDal_; }
    [[nodiscard]] const TDocTypes& Documents() const { return documents_; }
    void SetProcessing(IDocProcessing* processing);
    /// Not owned; without it documents of types with the partner check pass that rule.
    void SetPartnerCheck(IPartnerRegistryCheck* check) { partnerCheck_ = check; }

    [[nodiscard]] int DefaultPartnerId() const { return defaultPartnerId_; }
    void SetDefaultPartnerId(int partnerId);
    [[nodiscard]] bool RebuildMode() const { return documentDal_->RebuildMode(); }
    void SetRebuildMode(bool rebuild) { documentDal_->SetRebuildMode(rebuild); }
    [[nodiscard]] TDateTime DateLastInventory() const { return dateLastInventory_; }
    void SetDateLastInventory(TDateTime date) { dateLastInventory_ = date; }

    // --- creation and loading --------------------------------------------------------------
    [[nodiscard]] std::unique_ptr<TDocument> New(int typeId, int partnerId);
    /// From the cached batch while it is on and holds the document, otherwise from the
    /// database.
    [[nodiscard]] std::unique_ptr<TDocument> Load(int headerId);
    [[nodiscard]] std::unique_ptr<TDocument> Load(int year, int type, int number);
    [[nodiscard]] std::unique_ptr<TDocument> Load(const std::string& documentNumber);
    [[nodiscard]] std::unique_ptr<TDocument> Load(int type, const std::string& link);
    [[nodiscard]] std::unique_ptr<TDocument> LoadFromCall(const std::string& reference);
    [[nodiscard]] std::unique_ptr<TDocument> LoadFromCallEx(const std::string& documentNumber);
    [[nodiscard]] std::unique_ptr<TDocument> LoadHeader(int headerId, bool withParams = true);
    [[nodiscard]] std::unique_ptr<TDocument> LoadHeader(int year, int type, int number);
    [[nodiscard]] std::unique_ptr<TDocument> LoadHeaderLink(const std::string& documentNumber);
    [[nodiscard]] std::unique_ptr<TDocument> LoadInternal(int headerId);
    [[nodiscard]] std::unique_ptr<TDocument> LoadVersion(int headerId, int version);
    void CompleteDocument(TDocument* document);
    void AddObjectsToDoc(TDocument& document);

    // --- saving and changing ---------------------------------------------------------------
    /// Told to the operator when a registered invoice would change.
    static constexpr const char* kRegisteredInvoiceText =
        "Račun je že potrjen na FURS. Za popravek uporabi storno.";
    /// The parameter that keeps an answer whose signature did not check out: the service may
    /// well have registered the invoice.
    static constexpr const char* kUnverifiedEorParam = "FURS_EOR_UNVERIFIED";
    /// A fiscal invoice the tax authority has confirmed (it holds its EOR, or an answer that
    /// could not be verified): it never changes again; a correction is a cancellation and a
    /// new invoice.
    [[nodiscard]] static bool IsRegisteredInvoice(const TDocument& document);
    /// The header id on success, 0 when the save failed after the checks (nothing stored),
    /// -1 when the checks failed or there is no document. A stored fiscal invoice that holds
    /// its EOR (in the document or in the database) is refused with
    /// `kRegisteredInvoiceText` in its errors.
    [[nodiscard]] int Save(TDocument* document, bool rewrite, bool checkStock);
    /// Rows that belong to the document (a sale's payments), written by the caller once the
    /// document has its id; false when they could not be written.
    using TSaveAlongside = std::function<bool(const TDocument&)>;
    /// As above, with `alongside` written inside the save's transaction after the
    /// processing, each of up to `attempts` tries in a savepoint of its own: the document is
    /// stored with them or not at all.
    [[nodiscard]] int Save(TDocument* document, bool rewrite, bool checkStock,
                           const TSaveAlongside& alongside, int attempts);
    [[nodiscard]] int SaveHeader(TDocument& document);
    [[nodiscard]] int SaveVersion(TDocument& document);
    [[nodiscard]] bool Lock(int headerId);
    [[nodiscard]] bool Lock(const TDocument& document) { return Lock(document.Uniq); }
    [[nodiscard]] bool LockPayment(int paymentId);
    /// Many documents or payments at once (the daily close): a statement per few hundred.
    [[nodiscard]] bool Lock(const std::vector<int>& headerIds);
    [[nodiscard]] bool LockPayments(const std::vector<int>& paymentIds);
    /// See `TDocumentDAL::ClaimOrder`: false when another till is billing the order.
    [[nodiscard]] bool ClaimOrder(int headerId) { return documentDal_->ClaimOrder(headerId); }
    void ReleaseOrder(int headerId) { documentDal_->ReleaseOrder(headerId); }
    /// Stores `PrintCount` and notes the print in the business log.
    void UpdatePrintCount(const TDocument& document);
    /// The header id of the cancellation document; 0 when nothing was cancelled.
    [[nodiscard]] int Storno(int headerId);
    [[nodiscard]] bool Delete(bool ownTransaction, bool recalcStocks, bool deleteVersions,
                              TDocument& document);
    [[nodiscard]] bool Delete(int headerId);
    [[nodiscard]] std::unique_ptr<TDocument> UseAsType(int headerId, int newType, bool linkToSource,
                                                       bool skipLock);
    [[nodiscard]] std::unique_ptr<TDocument> UseAsTypeTrack(int headerId, int newType,
                                                            bool linkToSource, bool skipLock);
    [[nodiscard]] bool DocTotallyUsed(const TDocument& document, int newType);
    void ClearEmptySpecifications(TDocument& document);
    void ApplyPricesToDoc(TDocument& document);
    void SetStatusOnPayment(TDocument& document);
    [[nodiscard]] bool CheckDoc(TDocument& document);
    [[nodiscard]] bool Check(TDocument& document);
    [[nodiscard]] bool CheckDocHasDuplicates(const TDocument& document);
    void OfferProformasToBill(TDocument& bill);
    [[nodiscard]] std::unique_ptr<TDocument> CreateDocWarning(bool save, int partnerId,
                                                              int headerId, bool onlyExpired,
                                                              Money extraCost, int type);
    [[nodiscard]] bool CheckLastWarning(const TDocument& newWarning, const TDocument& previous,
                                        TNumMode mode);
    [[nodiscard]] TComapareResult CompareDocuments(int headerId1, int headerId2);
    [[nodiscard]] std::unique_ptr<TDocument> CreateDiffDocument(const TDocument& document1,
                                                                const TDocument& document2);
    [[nodiscard]] std::unique_ptr<TDocument> NewDiff(int partnerId);

    // --- types, years ---------------------------------------------------------------------
    [[nodiscard]] std::unique_ptr<TDocType> LoadDocType(int id);
    [[nodiscard]] int SaveDocType(TDocType& type);
    void SetDocType(TDocument& document, int typeId);
    [[nodiscard]] std::unique_ptr<TDocType> GetDocType(const std::string& token);
    /// The active types listed as transfer targets of the type, in list order.
    [[nodiscard]] std::vector<std::unique_ptr<TDocType>> GetDocumentTransfers(int typeId);
    [[nodiscard]] std::vector<std::string> GetDocumentTransfersIds(int typeId);
    /// Types of the group (every group when empty), of level at most `userLevel` when 0 or
    /// above, only active ones when asked; ordered by id.
    [[nodiscard]] std::vector<std::unique_ptr<TDocType>>
    GetDocumentTypes(const std::string& group, int userLevel, bool onlyActive);
    /// First active type of the group for user level 5; none (logged) when there is none.
    [[nodiscard]] std::unique_ptr<TDocType> GetFirstDocumentType(const std::string& group);
    [[nodiscard]] bool HasDocTypeKonsig();
    [[nodiscard]] bool HasDocTypeProduction();
    /// Database variable "DEFAULT_DOCUMENT_TAX"; 0 when it is not a number.
    [[nodiscard]] double GetDefaultTax();
    /// Headers linked to `link`, of the type when above 0, whose properties contain the
    /// token when given.
    [[nodiscard]] std::unique_ptr<TQuery> ViewByLink(int type, const std::string& link,
                                                     const std::string& token);
    /// Item templates of a tag (see `TDocumentDAL::GetDocTemplate`).
    [[nodiscard]] std::unique_ptr<TQuery> GetDocTemplate(const std::string& tag,
                                                         const std::string& parameter = {}) {
        return documentDal_->GetDocTemplate(tag, parameter);
    }
    /// The newest document of the type, status and link, loaded in full; none when none.
    [[nodiscard]] std::unique_ptr<TDocument> LoadLatest(int type, const std::string& link,
                                                        int status);
    /// The documents of every row's `ID`, in row order.
    [[nodiscard]] std::vector<std::unique_ptr<TDocument>> DsToList(TQuery* rows);
    [[nodiscard]] std::unique_ptr<TDocument> NewResult(int partnerId);
    // --- statuses, statistics and lists (see TDocumentDAL) ----------------------------------
    [[nodiscard]] std::string GetStatusDescription(int code) {
        return documentDal_->GetStatusDescription(code);
    }
    [[nodiscard]] std::optional<std::int64_t>
    GetDocsCount(const TDocumentDAL::TDocStatFilter& filter) {
        return documentDal_->GetDocsCount(filter);
    }
    [[nodiscard]] std::optional<Money> GetDocsValue(const TDocumentDAL::TDocStatFilter& filter) {
        return documentDal_->GetDocsValue(filter);
    }
    [[nodiscard]] std::optional<Money> GetMarzaValue(const TDocumentDAL::TDocStatFilter& filter) {
        return documentDal_->GetMarzaValue(filter);
    }
    [[nodiscard]] std::optional<std::int64_t> GetPartnerTotalDocs(int partnerId) {
        return documentDal_->GetPartnerTotalDocs(partnerId);
    }
    /// Late by more than the database variable "MAX_PAYMENT_DELAY" days (0 when unset).
    [[nodiscard]] std::optional<std::int64_t> GetPartnerTotalLatePayments(int partnerId);
    /// Due dates passed by the till's clock.
    [[nodiscard]] std::optional<std::int64_t> GetPartnerTotalUnpayedDocs(int partnerId);
    [[nodiscard]] std::optional<TDocMinMax> GetDocMinMax(TDateTime day, const std::string& premises,
                                                         const std::string& device) {
        return documentDal_->GetDocMinMax(day, premises, device);
    }
    /// Of the business year when above 0, else of every year.
    [[nodiscard]] TDateTime GetDocMaxDate(int year, int type) {
        return documentDal_->GetDocMaxDate(year, type);
    }
    [[nodiscard]] std::optional<TDocumentDAL::TLastPrice>
    GetLastPrice(int exceptHeaderId, int productId, TDateTime date) {
        return documentDal_->GetLastPrice(exceptHeaderId, productId, date);
    }
    [[nodiscard]] std::unique_ptr<TDataset> ViewSpec(int type, int status, int headerId) {
        return documentDal_->ViewSpec(type, status, headerId);
    }
    [[nodiscard]] std::unique_ptr<TDataset> ViewVersions(int headerId, const std::string& text,
                                                         bool limit) {
        return documentDal_->ViewVersions(headerId, text, limit);
    }
    /// Reads the documents of the list's `ID`s at once and loads from them until
    /// SetCached(false); false (cache off) when the list has none or the read failed.
    [[nodiscard]] bool SetCacheMode(const TDataset& list);
    /// Off forgets the batch.
    void SetCached(bool cached);
    [[nodiscard]] bool Cached() const { return cached_; }
    /// The account that may change the schema (the materialised lists); not logged.
    void SetSchemaAccount(std::string user, std::string password) {
        schemaUser_ = std::move(user);
        schemaPassword_ = std::move(password);
    }
    /// Builds or drops the materialised header list; only when that worked the lists read it
    /// and the mode is stored ("LARGE_DOCUMENTS_LIST"). False (logged) otherwise.
    [[nodiscard]] bool ChangeListSize(bool large);
    [[nodiscard]] bool IsLargeList() const { return documentDal_->IsLargeList(); }

    [[nodiscard]] int GetBusinessYear();
    void SetBusinessYear(int year);
    /// True when the routine ran; false (logged) when it failed.
    [[nodiscard]] bool ArchiveYear(int year);
    [[nodiscard]] bool DearchiveYear(int year);
    [[nodiscard]] bool GetIsArchivedYear(int year);

private:
    [[nodiscard]] std::unique_ptr<TDocument> UseAsTypeUntracked(int headerId, int newType,
                                                                bool linkToSource, bool skipLock);
    [[nodiscard]] int VariableInt(const std::string& name, int defaultValue);
    /// The business year; none when the variable could not be read.
    [[nodiscard]] std::optional<int> ReadBusinessYear();
    [[nodiscard]] int SaveOnce(TDocument& document, bool rewrite, bool& retry,
                               const TSaveAlongside& alongside, int attempts);
    [[nodiscard]] bool CopyPayments(int fromHeaderId, const TDocument& target, bool negate,
                                    TDateTime paymentDate, const std::string& owner);
    void CheckItem(TDocument& document, const TDocItem& item);

    TDbConnection* connection_;
    IDocEnvironment* environment_;
    IDocProcessing defaultProcessing_;
    IDocProcessing* processing_;
    IPartnerRegistryCheck* partnerCheck_ = nullptr;
    std::unique_ptr<TDocTypeDAL> docTypeDal_;
    std::unique_ptr<TDocumentDAL> documentDal_;
    std::unique_ptr<TPaymentDAL> paymentDal_;
    TDocTypes documents_;
    int defaultPartnerId_ = 1;
    bool cached_ = false;
    std::string schemaUser_;
    std::string schemaPassword_;
    TDateTime dateLastInventory_;
};

} // namespace vesk
