// Statuses, statistics, the item and version lists for screens, the cache of a batch of
// documents and the large-list switch.

#include "data/ExecQuery.h"
#include "data/QueryDataset.h"
#include "data/QueryValues.h"
#include "data/SqlText.h"
#include "data/TDbConnection.h"
#include "data/TSqlBuilder.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocumentDAL.h"
#include "log/Log.h"

#include <set>

namespace vesk {
namespace {

// Keeps only the calendar day, so the time becomes midnight.
TDateTime StartOfDay(TDateTime moment) {
    return TDateTime::FromDate(moment.Year(), moment.Month(), moment.Day());
}

// The last whole second of the day, so a BETWEEN from StartOfDay to this covers that day.
TDateTime EndOfDay(TDateTime moment) {
    return TDateTime::FromDate(moment.Year(), moment.Month(), moment.Day(), 23, 59, 59);
}

/// The conditions of a statistic over the header list: the days from `From` to `To` and the
/// direction and stock influence when given, every value bound.
std::string StatConditions(const TDocumentDAL::TDocStatFilter& filter, TSqlBuilder& sql) {
    // An empty Direction or Influence adds no condition. The placeholders belong to `sql`, so that
    // same builder must be the one applied to the query.
    std::string where = " WHERE DOC_DATE_ENTRY BETWEEN " + sql.Param(StartOfDay(filter.From))
                        + " AND " + sql.Param(StartOfDay(filter.To));
    if (!filter.Direction.empty())
        where += " AND DOCTYPE = " + sql.Param(filter.Direction);
    if (!filter.Influence.empty())
        where += " AND STOCK_INFLUENCE = " + sql.Param(filter.Influence);
    return where;
}

/// The ids of the list's `ID` column, each once, in the order met.
std::vector<int> ListIds(const TDataset& list) {
    // A list without an ID column gives no ids. Nulls and ids of zero or less are skipped, so the
    // IDs 7, 3, 7, null, 0 give [7, 3].
    std::vector<int> ids;
    const auto column = list.FindColumn("ID");
    if (!column)
        return ids;
    std::set<int> seen;
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        const auto& value = list.At(row, *column);
        if (value.IsNull())
            continue;
        const int id = static_cast<int>(value.AsInt64());
        if (id > 0 && seen.insert(id).second)
            ids.push_back(id);
    }
    return ids;
}

// COUNT(*) has no alias, so the count is read by position from the first column. A failed query or
// a missing row gives no value.
std::optional<std::int64_t> CountOf(TQuery& query) {
    if (!ExecQueryParam(&query) || query.RowCount() == 0)
        return std::nullopt;
    return query.AsInt64(std::size_t{0});
}

} // namespace

// The left joins keep headers whose type or payment row is missing; those columns come back null.
std::string TDocumentDAL::HeaderSelect() {
    return "SELECT h.*, t.DOCTYPE, t.STOCK_INFLUENCE, t.PROPERTIES, "
           "m.DESCRIPTION AS PAYMENT_DESCRIPTION FROM doc_headers h "
           "LEFT JOIN type_document t ON t.ID = h.DOC_TYPE "
           "LEFT JOIN type_payment m ON m.ID = h.PAYMENT_ID";
}

// An unknown code and a failed query both give an empty string, so callers cannot tell them apart.
std::string TDocumentDAL::GetStatusDescription(int code) {
    auto query = NewQuery("GetStatusDescription", connection_,
                          "SELECT DESCRIPTION FROM type_doc_status WHERE ID = :ID");
    query->SetParam("ID", code);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return {};
    return query->AsText("DESCRIPTION");
}

// --- statistics ----------------------------------------------------------------------------

std::optional<std::int64_t> TDocumentDAL::GetDocsCount(const TDocStatFilter& filter) {
    // StatConditions binds its values into `sql` before the text is set, and ApplyTo then carries
    // the text and values onto the query.
    TSqlBuilder sql;
    sql.SetText("SELECT COUNT(*) FROM " + HeaderSource() + StatConditions(filter, sql));
    auto query = NewQuery("GetDocsCount", connection_);
    sql.ApplyTo(*query);
    return CountOf(*query);
}

std::optional<Money> TDocumentDAL::GetDocsValue(const TDocStatFilter& filter) {
    // Documents that move no stock carry no value of their own here.
    if (filter.Influence == "0")
        return Money{};
    TSqlBuilder sql;
    sql.SetText("SELECT COALESCE(SUM(SUM_RETAILTAX), 0) AS V FROM " + HeaderSource()
                + StatConditions(filter, sql));
    auto query = NewQuery("GetDocsValue", connection_);
    sql.ApplyTo(*query);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return std::nullopt;
    const Money value = MoneyOf(*query, "V");
    // Outgoing documents come back negative, so a retail total of 120 with Influence "-" gives
    // -120.
    return filter.Influence == "-" ? -value : value;
}

// Margin is retail minus purchase, summed over the matching headers. Unlike GetDocsValue,
// Influence "0" is not short-circuited here.
std::optional<Money> TDocumentDAL::GetMarzaValue(const TDocStatFilter& filter) {
    TSqlBuilder sql;
    sql.SetText("SELECT COALESCE(SUM(SUM_RETAIL - SUM_PURCHASE), 0) AS V FROM " + HeaderSource()
                + StatConditions(filter, sql));
    auto query = NewQuery("GetMarzaValue", connection_);
    sql.ApplyTo(*query);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return std::nullopt;
    return MoneyOf(*query, "V");
}

std::optional<std::int64_t> TDocumentDAL::GetPartnerTotalDocs(int partnerId) {
    auto query = NewQuery("GetPartnerTotalDocs", connection_,
                          "SELECT COUNT(*) FROM doc_headers WHERE PARTNER_ID = :P AND STATUS = 4");
    query->SetParam("P", partnerId);
    return CountOf(*query);
}

std::optional<std::int64_t> TDocumentDAL::GetPartnerTotalLatePayments(int partnerId,
                                                                      int maxDelayDays) {
    // A document counts when it was paid more than `maxDelayDays` after it expired. With 5 days
    // allowed after an expiry on day 10, payment on day 16 counts and day 15 does not. A null
    // DATE_PAYMENT never satisfies the comparison.
    auto query = NewQuery("GetPartnerTotalLatePayments", connection_,
                          "SELECT COUNT(*) FROM doc_headers WHERE PARTNER_ID = :P AND STATUS = 4 "
                          "AND DATE_PAYMENT > DATE_ADD(DATE_EXPIRE, INTERVAL :D DAY)");
    query->SetParam("P", partnerId);
    query->SetParam("D", maxDelayDays);
    return CountOf(*query);
}

std::optional<std::int64_t> TDocumentDAL::GetPartnerTotalUnpayedDocs(int partnerId, TDateTime now) {
    // The LIKE matches any properties text containing PAYMENT anywhere, not only a whole property.
    // Only expiries strictly before `now` count.
    auto query = NewQuery("GetPartnerTotalUnpayedDocs", connection_,
                          "SELECT COUNT(*) FROM doc_headers h JOIN type_document t ON t.ID = "
                          "h.DOC_TYPE WHERE h.PARTNER_ID = :P AND h.STATUS = 1 AND t.PROPERTIES "
                          "LIKE \"%PAYMENT%\" AND h.DATE_EXPIRE < :NOW");
    query->SetParam("P", partnerId);
    BindDateTime(*query, "NOW", now);
    return CountOf(*query);
}

std::optional<TDocMinMax> TDocumentDAL::GetDocMinMax(TDateTime day, const std::string& premises,
                                                     const std::string& device) {
    TSqlBuilder sql;
    std::string where = " WHERE DOC_TYPE = 1 AND DATE_ENTRY BETWEEN " + sql.Param(StartOfDay(day))
                        + " AND " + sql.Param(EndOfDay(day));
    // The prefix is always premises, dash, device, dash. Premises "P1" with device "D2" gives
    // "P1-D2-", and with an empty device gives "P1--". The one bound value is used twice: once for
    // the length and once for the comparison.
    if (!premises.empty() || !device.empty()) {
        // A plain prefix, not a pattern: premises and device ids may hold "_" or "%".
        const std::string prefix = premises + "-" + device + "-";
        const auto bound = sql.Param(prefix);
        where += " AND LEFT(FURS_ID, CHAR_LENGTH(" + bound + ")) = " + bound;
    }
    // The first and last receipt by row id, each with its own numbers: the smallest fiscal
    // number as text would put "...-10" before "...-9".
    sql.SetText("SELECT h.ID, h.BUSINESS_YEAR, h.DOC_TYPE, h.DOC_ID, h.FURS_ID FROM doc_headers h "
                "JOIN (SELECT MIN(ID) AS LO, MAX(ID) AS HI FROM doc_headers"
                + where + ") r ON h.ID IN (r.LO, r.HI) ORDER BY h.ID");
    auto query = NewQuery("GetDocMinMax", connection_);
    sql.ApplyTo(*query);
    // A failed query gives no value, while a day without matching receipts gives an empty default
    // result.
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    TDocMinMax result;
    if (query->RowCount() == 0)
        return result;
    // Builds the document number from whatever row the query is on, so it must be called after
    // positioning.
    const auto numberOf = [&query] {
        return TDocument::DocUniqId(query->AsText("BUSINESS_YEAR"),
                                    static_cast<int>(query->AsInt64("DOC_TYPE")),
                                    static_cast<int>(query->AsInt64("DOC_ID")));
    };
    // Rows are ordered by id, so the first row is the lowest. The loop leaves the max fields on
    // the last row. With a single receipt, LO equals HI, so min and max describe the same
    // document.
    query->First();
    result.DocMinId = static_cast<int>(query->AsInt64("ID"));
    result.DocMinUniq = numberOf();
    result.DocMinFursUniq = query->AsText("FURS_ID");
    while (!query->Eof()) {
        result.DocMaxId = static_cast<int>(query->AsInt64("ID"));
        result.DocMaxUniq = numberOf();
        result.DocMaxFursUniq = query->AsText("FURS_ID");
        query->Next();
    }
    return result;
}

// A year of zero or less searches every business year; a positive year is bound as text. A failed
// query gives a default TDateTime.
TDateTime TDocumentDAL::GetDocMaxDate(int year, int type) {
    std::string sql = "SELECT MAX(DATE_ENTRY) AS D FROM doc_headers WHERE DOC_TYPE = :T";
    if (year > 0)
        sql += " AND BUSINESS_YEAR = :Y";
    auto query = NewQuery("GetDocMaxDate", connection_, sql);
    query->SetParam("T", type);
    if (year > 0)
        query->SetParam("Y", std::to_string(year));
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return {};
    return DateTimeOf(*query, "D");
}

// --- lists ---------------------------------------------------------------------------------

std::unique_ptr<TDataset> TDocumentDAL::ViewSpec(int type, int status, int headerId) {
    // Filters of zero or less are left out; WHERE 1 = 1 lets each added filter start with AND.
    // With PRICE_RETAIL 10 and TAX 22, PRICE_RETAILTAX is 12.20. With QTY 3, SUM_RETAILTAX rounds
    // the whole product and gives 36.60.
    std::string sql =
        "SELECT i.*, ROUND(i.PRICE_RETAIL * (1 + i.TAX / 100), 2) AS PRICE_RETAILTAX, "
        "ROUND(i.PRICE_RETAIL * i.QTY * (1 + i.TAX / 100), 2) AS SUM_RETAILTAX, "
        "h.BUSINESS_YEAR, h.DOC_TYPE, h.DOC_ID, h.STATUS "
        "FROM view_specifications i JOIN doc_headers h ON h.ID = i.HEADER_ID WHERE 1 = 1";
    if (type > 0)
        sql += " AND h.DOC_TYPE = :T";
    if (status > 0)
        sql += " AND h.STATUS = :S";
    if (headerId > 0)
        sql += " AND h.ID = :ID";
    sql += " ORDER BY h.BUSINESS_YEAR, h.DOC_TYPE, h.DOC_ID, i.IDX";
    auto query = NewQuery("ViewSpec", connection_, sql);
    if (type > 0)
        query->SetParam("T", type);
    if (status > 0)
        query->SetParam("S", status);
    if (headerId > 0)
        query->SetParam("ID", headerId);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return QueryToDataset(*query, {"HEADER_ID", "IDX", "PRODUCT_ID", "DOC_TYPE", "DOC_ID"});
}

std::unique_ptr<TDataset> TDocumentDAL::ViewVersions(int headerId, const std::string& text,
                                                     bool limit) {
    // The version rows of one header, newest first by entry date, time and version number.
    std::string sql = "SELECT * FROM view_headers_ver WHERE ID = :ID";
    // Plain text found anywhere in the version's texts: what the operator typed has no
    // pattern characters of its own.
    if (!text.empty())
        sql += " AND INSTR(CONCAT_WS(CHAR(1), DOC_UNIQ, COALESCE(NAME, \"\"), "
               "COALESCE(DESCRIPTION, \"\"), COALESCE(NOTES, \"\"), COALESCE(NOTES_EX, \"\"), "
               "COALESCE(LINK_TO_DOC, \"\"), COALESCE(USER_ENTRY, \"\"), COALESCE(FURS_ID, \"\"), "
               "COALESCE(status_description, \"\")), :TEXT) > 0";
    sql += " ORDER BY DATE_ENTRY DESC, DOC_TIME DESC, VERSION DESC";
    // Without `limit` every matching version is returned.
    if (limit)
        sql += SqlLimitClause();
    auto query = NewQuery("ViewVersions", connection_, sql);
    query->SetParam("ID", headerId);
    if (!text.empty())
        query->SetParam("TEXT", text);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return QueryToDataset(*query, {"ID", "ARC_ID", "VERSION", "DOC_TYPE", "DOC_ID"});
}

// --- cache of a batch ----------------------------------------------------------------------

void TDocumentDAL::ClearCache() {
    // All three result sets are dropped together; the lookups treat a missing header set as no
    // cache.
    cacheHeaders_.reset();
    cacheItems_.reset();
    cacheParams_.reset();
}

// The old cache is cleared first, so any failure below leaves no cache at all.
bool TDocumentDAL::SetCacheMode(const TDataset& list) {
    ClearCache();
    const auto ids = ListIds(list);
    if (ids.empty()) {
        LogMessage(3, "SetCacheMode: dsCache is empty.");
        return false;
    }
    TSqlBuilder idList;
    std::string in;
    // Every id becomes a bound parameter, and the same placeholder text `in` is reused in all
    // three statements.
    for (const int id : ids)
        in += (in.empty() ? "" : ", ") + idList.Param(std::int64_t{id});
    const auto read = [&](const char* name, const std::string& text) {
        // Each read copies `idList`, so every query gets its own copy of the id values to go with
        // the shared `in` text.
        TSqlBuilder sql = idList;
        sql.SetText(text);
        auto query = NewQuery(name, connection_);
        sql.ApplyTo(*query);
        return ExecQueryParam(query.get()) ? std::move(query) : nullptr;
    };
    auto headers = read("CacheHeaders", HeaderSelect() + " WHERE h.ID IN (" + in + ")");
    // Items are read only after the headers succeed, and parameters only after the items. The
    // first failure stops the chain and returns false.
    auto items = headers ? read("CacheItems", "SELECT * FROM view_specifications WHERE HEADER_ID "
                                              "IN ("
                                                  + in + ") ORDER BY HEADER_ID, IDX")
                         : nullptr;
    auto params = items ? read("CacheParams", "SELECT * FROM doc_params WHERE HEADER_ID IN (" + in
                                                  + ") ORDER BY HEADER_ID, IDX")
                        : nullptr;
    if (!params)
        return false;
    // The three sets are stored only when all of them were read.
    cacheHeaders_ = std::move(headers);
    cacheItems_ = std::move(items);
    cacheParams_ = std::move(params);
    return true;
}

// Maps the header row the cursor stands on, so callers must position `cacheHeaders_` first. It
// relies on the items and parameters having been set alongside the headers. Totals are
// recalculated only after the items and parameters are attached.
std::unique_ptr<TDocument> TDocumentDAL::LoadCachedRow() {
    auto document = MapHeader(*cacheHeaders_);
    MapItems(*document, *cacheItems_, document->Uniq);
    MapParams(*document, *cacheParams_, document->Uniq);
    document->RecalcDocValues();
    return document;
}

std::unique_ptr<TDocument> TDocumentDAL::LoadDocumentFromCache(int headerId) {
    if (!cacheHeaders_)
        return nullptr;
    // A linear scan that moves the header cursor; on a match it stays on the found row, which
    // LoadCachedRow reads.
    for (cacheHeaders_->First(); !cacheHeaders_->Eof(); cacheHeaders_->Next()) {
        if (cacheHeaders_->AsInt64("ID") == headerId)
            return LoadCachedRow();
    }
    return nullptr;
}

std::unique_ptr<TDocument> TDocumentDAL::LoadDocumentFromCache(int year, int type, int number) {
    if (!cacheHeaders_)
        return nullptr;
    // BUSINESS_YEAR is compared as decimal text, so year 5 matches only the stored text "5".
    const std::string businessYear = std::to_string(year);
    for (cacheHeaders_->First(); !cacheHeaders_->Eof(); cacheHeaders_->Next()) {
        if (cacheHeaders_->AsText("BUSINESS_YEAR") == businessYear
            && cacheHeaders_->AsInt64("DOC_TYPE") == type
            && cacheHeaders_->AsInt64("DOC_ID") == number)
            return LoadCachedRow();
    }
    return nullptr;
}

// --- large lists ---------------------------------------------------------------------------

bool TDocumentDAL::ChangeListSize(bool large, const std::string& schemaUser,
                                  const std::string& schemaPassword) {
    // Schema changes need their own account; without one nothing is attempted.
    if (schemaUser.empty()) {
        LogMessage(5, "(ChangeListSize) No schema account is configured");
        return false;
    }
    // The current connection's settings are copied with only the user and password replaced. The
    // extra connection closes when `admin` leaves scope.
    auto params = connection_->Params();
    params.User = schemaUser;
    params.Password = schemaPassword;
    TDbConnection admin(params);
    if (!admin.Connect()) {
        LogMessage(5, "(ChangeListSize) " + admin.LastError());
        return false;
    }
    // Only the header list and its triggers: the product list's stock triggers belong to the
    // stock switch, which builds them together with the table they write into.
    std::vector<std::string> script = {
        "DROP TABLE IF EXISTS doc_headers_view",
        "DROP TRIGGER IF EXISTS CustomAddHeader",
        "DROP TRIGGER IF EXISTS CustomUpdateHeader",
        "DROP TRIGGER IF EXISTS CustomDelHeaders",
    };
    // The drops always run first, so `large` false leaves neither the copy table nor its triggers.
    // `large` true rebuilds the copy from view_headers and adds keys. REPLACE INTO in the triggers
    // relies on the primary key on ID to overwrite a header's earlier copy.
    if (large) {
        script.insert(
            script.end(),
            {"CREATE TABLE doc_headers_view ENGINE=InnoDB AS SELECT * FROM view_headers",
             "ALTER TABLE doc_headers_view ADD PRIMARY KEY (ID), ADD UNIQUE KEY ux_doc_number "
             "(BUSINESS_YEAR, DOC_TYPE, DOC_ID), ADD KEY ix_status (STATUS), ADD KEY ix_doc_time "
             "(DOC_TIME), ADD KEY ix_doc_date_entry (DOC_DATE_ENTRY)",
             "CREATE TRIGGER CustomAddHeader AFTER INSERT ON doc_headers FOR EACH ROW REPLACE "
             "INTO doc_headers_view SELECT * FROM view_headers WHERE ID = NEW.ID",
             "CREATE TRIGGER CustomUpdateHeader AFTER UPDATE ON doc_headers FOR EACH ROW "
             "REPLACE INTO doc_headers_view SELECT * FROM view_headers WHERE ID = NEW.ID",
             "CREATE TRIGGER CustomDelHeaders BEFORE DELETE ON doc_headers FOR EACH ROW DELETE "
             "FROM doc_headers_view WHERE ID = OLD.ID"});
    }
    // Statements run one at a time in order. On the first failure it stops and returns false, and
    // the statements already run stay in effect.
    for (const auto& statement : script) {
        auto query = NewQuery("ChangeListSize", &admin);
        if (!ExecQuery(query.get(), statement)) {
            LogMessage(5, "(ChangeListSize) " + query->LastError());
            return false;
        }
    }
    return true;
}

} // namespace vesk
