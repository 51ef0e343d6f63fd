#pragma once

#include "data/Money.h"
#include "data/TDataset.h"
#include "data/TDateTime.h"
#include "data/TQuery.h"
#include "documents/TDocColumn.h"
#include "documents/TDocMinMax.h"
#include "documents/TDocument.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class IDocEnvironment;
class TDbConnection;
class TDocTypeDAL;

/// Maps documents to the document tables (`doc_headers`, `doc_items`, `doc_params`,
/// `doc_tax`, `doc_stats`, the version tables) and answers the header lists over them.
/// It opens no transaction of its own: the document manager wraps every save in one.
class TDocumentDAL {
public:
    TDocumentDAL(TDbConnection* connection, IDocEnvironment* environment, TDocTypeDAL* docTypes);

    // --- writing -------------------------------------------------------------------------
    /// Header, parameters, items, taxes and statistics; the header row id or 0 on failure.
    [[nodiscard]] int SaveDocument(TDocument& document);
    /// The header and, unless skipped (and the row is old), the parameters; taxes and
    /// statistics when the document has items. The row id or 0 on failure.
    [[nodiscard]] int SaveHeader(TDocument& document, bool skipParams);
    /// The tax row of a saved header; false (logged) when the rates in force could not be
    /// read or the row was not written.
    [[nodiscard]] bool SaveTaxes(const TDocument& document);
    /// The statistics row of a saved header; false (logged) when it was not written.
    [[nodiscard]] bool SaveStats(const TDocument& document);
    /// Stores a numbered copy of the stored header and items; the number goes into the
    /// document's "VERSION" parameter. False when the copy failed.
    [[nodiscard]] bool SaveVersion(TDocument& document);
    [[nodiscard]] int GetVersion(int headerId);
    [[nodiscard]] bool ClearVersions(int headerId);
    void UpdatePrintCount(const TDocument& document);
    [[nodiscard]] bool UpdateCategory(const TDocument& document);
    [[nodiscard]] bool Lock(int headerId);
    [[nodiscard]] bool LockPayment(int paymentId);
    /// The same for many at once: a few statements, not one per row (a close locks a day).
    [[nodiscard]] bool Lock(const std::vector<int>& headerIds);
    [[nodiscard]] bool LockPayments(const std::vector<int>& paymentIds);
    /// Claims an open order for this connection while it is billed, so another till cannot
    /// bill it at the same time; false at once when another connection holds it or the
    /// claim could not be asked for. The claim ends with ReleaseOrder or the connection.
    [[nodiscard]] bool ClaimOrder(int headerId);
    void ReleaseOrder(int headerId);
    /// The stored EOR of header `headerId`, or else the unverified one its parameters keep,
    /// its row locked until the open transaction ends (empty when there is none or no such
    /// header); nullopt when the read failed.
    [[nodiscard]] std::optional<std::string> LockStoredEor(int headerId);
    [[nodiscard]] bool SetStatus(int headerId, int status);
    [[nodiscard]] bool DeleteDocument(const TDocument& document);
    [[nodiscard]] bool DeleteArchive(const TDocument& document);

    // --- reading -------------------------------------------------------------------------
    [[nodiscard]] std::unique_ptr<TDocument> LoadDocument(int year, int type, int number);
    [[nodiscard]] std::unique_ptr<TDocument> LoadDocument(int headerId);
    [[nodiscard]] std::unique_ptr<TDocument> LoadDocumentInternal(int headerId);
    /// By the document number text ("2024-01-00042").
    [[nodiscard]] std::unique_ptr<TDocument> LoadDocument(const std::string& documentNumber);
    /// The first header of the type linked to `link`.
    [[nodiscard]] std::unique_ptr<TDocument> LoadDocument(int type, const std::string& link);
    [[nodiscard]] std::unique_ptr<TDocument> LoadDocumentCall(const std::string& reference);
    [[nodiscard]] std::unique_ptr<TDocument> LoadDocumentHeaderCall(const std::string& reference);
    [[nodiscard]] std::unique_ptr<TDocument> LoadHeader(int headerId, bool withParams);
    [[nodiscard]] std::unique_ptr<TDocument> LoadHeader(int year, int type, int number,
                                                        bool withParams);
    [[nodiscard]] std::unique_ptr<TDocument> LoadVersion(int headerId, int version);

    // --- numbers and years ---------------------------------------------------------------
    /// Highest stored number of the year and type, 0 when none; -1 when it could not be read.
    [[nodiscard]] int GetDocMax(int year, int type);
    [[nodiscard]] std::vector<std::string> GetBusinessYears();
    [[nodiscard]] std::vector<std::string> GetBusinessYearsArc();
    [[nodiscard]] bool IsArchivedYear(int year);
    [[nodiscard]] TDateTime GetLastDocDate(int type);

    // --- prices and stock before a document (TDocumentDALPrices.cpp) ---------------------
    struct TLastPrice {
        Money PricePurchase;      ///< with tax
        Money PricePurchaseNoTax; ///< without tax, after rebates
    };
    /// Date of the newest document of the type holding the product; zero when none, none
    /// when it could not be read.
    [[nodiscard]] std::optional<TDateTime> GetLastDocArtDate(int type, int productId);
    /// The product's purchase prices on the newest stock-raising document that recalculates
    /// purchase prices, dated before `date`, other than header `exceptHeaderId`; none when
    /// there is no such document or it could not be read.
    [[nodiscard]] std::optional<TLastPrice> GetLastPrice(int exceptHeaderId, int productId,
                                                         TDateTime date);
    /// The product's stock before `date` from the documents that move stock, other than
    /// header `exceptHeaderId`; counted from the inventory result `inventoryHeaderId` when
    /// above 0. None when it could not be read.
    [[nodiscard]] std::optional<double> GetLastStock(int productId, TDateTime date,
                                                     int exceptHeaderId, int inventoryHeaderId);

    // --- statuses, statistics, item and version lists, cache (TDocumentDALViews.cpp) -------
    /// Which headers a statistic takes: dated from `From` to `To` (whole days), of the
    /// direction ("I" received, "O" issued; empty: both) and the stock influence ("+",
    /// "-", "0"; empty: any).
    struct TDocStatFilter {
        TDateTime From;
        TDateTime To;
        std::string Direction;
        std::string Influence;
    };
    /// The description of a status code; empty when there is none or it could not be read.
    [[nodiscard]] std::string GetStatusDescription(int code);
    /// Number of headers; none when it could not be read.
    [[nodiscard]] std::optional<std::int64_t> GetDocsCount(const TDocStatFilter& filter);
    /// Sum of their totals with VAT; negative when the filter asks for documents taking stock
    /// out, 0 when it asks for those moving none. None when it could not be read.
    [[nodiscard]] std::optional<Money> GetDocsValue(const TDocStatFilter& filter);
    /// Sum of their net totals less purchase values; none when it could not be read.
    [[nodiscard]] std::optional<Money> GetMarzaValue(const TDocStatFilter& filter);
    /// The partner's paid documents (status 4); none when it could not be read.
    [[nodiscard]] std::optional<std::int64_t> GetPartnerTotalDocs(int partnerId);
    /// The partner's paid documents paid more than `maxDelayDays` after their due date.
    [[nodiscard]] std::optional<std::int64_t> GetPartnerTotalLatePayments(int partnerId,
                                                                          int maxDelayDays);
    /// The partner's open payment documents whose due date has passed by `now`.
    [[nodiscard]] std::optional<std::int64_t> GetPartnerTotalUnpayedDocs(int partnerId,
                                                                         TDateTime now);
    /// The first and last receipt (type 1) of the day, of one premises and device when both
    /// are given (fiscal numbers "premises-device-n"); every field 0 or empty when there is
    /// none. None when it could not be read.
    [[nodiscard]] std::optional<TDocMinMax> GetDocMinMax(TDateTime day, const std::string& premises,
                                                         const std::string& device);
    /// Latest document date of the type (of the business year when above 0); the empty date
    /// when there is none or it could not be read.
    [[nodiscard]] TDateTime GetDocMaxDate(int year, int type);
    /// Item rows with `PRICE_RETAILTAX` and `SUM_RETAILTAX` (each rounded to cents) of the
    /// type, status and header when above 0, by document number; null when the read failed.
    [[nodiscard]] std::unique_ptr<TDataset> ViewSpec(int type, int status, int headerId);
    /// The stored versions of a header, newest first, with `text` (plain text) in one of
    /// their texts when given; null when the read failed.
    [[nodiscard]] std::unique_ptr<TDataset> ViewVersions(int headerId, const std::string& text,
                                                         bool limit);
    /// Reads the headers, items and parameters of every `ID` of the list at once, for a
    /// batch of loads; false (nothing cached) when the list has none or a read failed.
    [[nodiscard]] bool SetCacheMode(const TDataset& list);
    /// Forgets the batch.
    void ClearCache();
    /// A document of the cached batch; null when it is not in it.
    [[nodiscard]] std::unique_ptr<TDocument> LoadDocumentFromCache(int headerId);
    [[nodiscard]] std::unique_ptr<TDocument> LoadDocumentFromCache(int year, int type, int number);
    /// Builds (`large`) or drops the materialised header list and its triggers, on a
    /// connection of the schema account; false (logged) when the account is missing or a
    /// statement failed. The mode itself is stored by the caller.
    [[nodiscard]] bool ChangeListSize(bool large, const std::string& schemaUser,
                                      const std::string& schemaPassword);

    // --- lists ---------------------------------------------------------------------------
    /// Headers meeting all conditions, newest first; none when the query failed.
    [[nodiscard]] std::unique_ptr<TQuery> View(const TListConditions& conditions, bool limit,
                                               int page = 0);
    /// Headers found by a search text (date, document number, number or any text),
    /// together with the conditions.
    [[nodiscard]] std::unique_ptr<TQuery> View(const std::string& searchText,
                                               const TListConditions& conditions, bool limit,
                                               int page = 0);
    /// The item template rows of `tag` ordered by `IDX`, with the product's name as
    /// `PRODUCT_NAME`; with a `parameter` only rows whose `PARAMS` contain it. None when the
    /// query failed.
    [[nodiscard]] std::unique_ptr<TQuery> GetDocTemplate(const std::string& tag,
                                                         const std::string& parameter);
    /// Number of headers meeting all conditions; -1 when the query failed.
    [[nodiscard]] std::int64_t GetDocumentCount(const TListConditions& conditions);
    /// Unpaid documents of payment types (status 1) with `SUM_UNPAYED`; partner and header
    /// when above 0; only those past due when asked.
    [[nodiscard]] std::unique_ptr<TQuery> ViewExpiredDocuments(int partnerId, int headerId,
                                                               bool onlyExpired);
    /// True when another header of the document's type has the same link.
    [[nodiscard]] bool HasLinkDuplicate(const TDocument& document);

    /// The server's message for the last failed write (for the log and diagnostics).
    [[nodiscard]] const std::string& LastWriteError() const { return lastWriteMessage_; }

    [[nodiscard]] bool IsLargeList() const { return isLargeList_; }
    void SetLargeList(bool large) { isLargeList_ = large; }
    [[nodiscard]] bool RebuildMode() const { return rebuildMode_; }
    void SetRebuildMode(bool rebuild) { rebuildMode_ = rebuild; }
    /// Partner given to loaded documents whose partner no longer exists.
    void SetDefaultPartnerId(int partnerId) { defaultPartnerId_ = partnerId; }
    /// Writes the business-log rows of save errors noted while a transaction was open (its
    /// rollback would have taken them along); nothing while a transaction is still open.
    void WriteDeferredSaveErrors();
    /// Moves a business year's documents into the archive tables (`archive`) or back; false
    /// (logged) when the routine failed.
    [[nodiscard]] bool ArchiveYear(int year, bool archive);

private:
    [[nodiscard]] std::unique_ptr<TDocument> LoadHeaderNumber(int year, int type, int number,
                                                              bool items, bool params);
    [[nodiscard]] std::unique_ptr<TDocument> LoadById(int headerId, bool items, bool params);
    [[nodiscard]] std::unique_ptr<TDocument> LoadWhere(TQuery& headerQuery, bool items,
                                                       bool params);
    /// The header columns with the type's direction, stock influence and properties and the
    /// payment mode's description (`PAYMENT_DESCRIPTION`); conditions go on `h`.
    [[nodiscard]] static std::string HeaderSelect();
    [[nodiscard]] std::unique_ptr<TDocument> MapHeader(const TQuery& header);
    /// The rows of `onlyHeader` when given (a cached batch), else every row.
    void MapItems(TDocument& document, TQuery& items, std::optional<int> onlyHeader = {});
    void MapParams(TDocument& document, TQuery& params, std::optional<int> onlyHeader = {});
    /// The document on the cached header row.
    [[nodiscard]] std::unique_ptr<TDocument> LoadCachedRow();
    [[nodiscard]] bool WriteHeaderRow(TDocument& document, bool insert);
    [[nodiscard]] bool SaveParams(const TDocument& document);
    [[nodiscard]] bool SaveItems(TDocument& document, bool freshHeader);
    [[nodiscard]] std::string HeaderSource() const;
    void LogSaveError(const TDocument& document, const std::string& message);

    TDbConnection* connection_;
    IDocEnvironment* environment_;
    TDocTypeDAL* docTypes_;
    bool isLargeList_ = false;
    bool rebuildMode_ = false;
    int defaultPartnerId_ = 1;
    bool freshHeader_ = false;
    TDbErrorKind lastWriteError_ = TDbErrorKind::None;
    std::string lastWriteMessage_;
    struct TDeferredLogRow {
        std::string Text;
        std::string User;
    };
    std::vector<TDeferredLogRow> deferredSaveErrors_;
    // The batch of SetCacheMode: its headers, items and parameters.
    std::unique_ptr<TQuery> cacheHeaders_;
    std::unique_ptr<TQuery> cacheItems_;
    std::unique_ptr<TQuery> cacheParams_;
};

} // namespace vesk
