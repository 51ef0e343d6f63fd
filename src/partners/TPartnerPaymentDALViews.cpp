// The lists of the partner payments: datasets over `view_payments` and `tags_rules`.
#include "data/ExecQuery.h"
#include "data/QueryDataset.h"
#include "data/QueryValues.h"
#include "data/SqlText.h"
#include "data/TSqlBuilder.h"
#include "partners/TPartnerPaymentDAL.h"
#include "platform/AsciiText.h"

namespace vesk {
namespace {

/// The most rows a searched list shows.
constexpr const char* kListLimit = " LIMIT 200";

/// The amount with the sign of the business's side: money received counts negative.
constexpr const char* kPayValue =
    "IF(OUTGOING = \"1\", PAYMENT_VALUE, -PAYMENT_VALUE) AS PAY_VALUE";

// Upper-casing first makes the match ignore case, so a name such as `DATE_ENTRY` or `date_paid`
// counts, and View then leaves that column out of its text search.
bool MentionsDate(std::string_view column) {
    return AsciiUpper(column).find("DATE") != std::string::npos;
}

// "(a) or (b) ..." over the columns, each holding `text`; INSTR takes the text literally.
std::string AnyColumnContains(TSqlBuilder& sql, const std::vector<std::string>& columns,
                              const std::string& text) {
    // One placeholder is made for the text and reused in every column's test, so the text is bound
    // once however many columns there are.
    const auto param = sql.Param(text);
    std::string condition;
    for (const auto& column : columns) {
        if (!condition.empty())
            condition += " OR ";
        // The column is pasted into the SQL as it stands, so it must come from a fixed list of
        // names, never from typed text. For columns {`NAME`, `NOTES`} the result is
        // "(INSTR(`NAME`, p) > 0 OR INSTR(`NOTES`, p) > 0)", with p the one placeholder.
        condition += "INSTR(" + column + ", " + param + ") > 0";
    }
    // The parentheses keep the ORs together when a caller joins this with other conditions by AND.
    return "(" + condition + ")";
}

} // namespace

const TListColumns& TPartnerPaymentDAL::ViewColumns() {
    // Built once on the first call and shared by every later call. The first list names every
    // column a condition may use. The second list holds the same nine names that Dataset hands to
    // QueryToDataset.
    static const TListColumns columns(
        {"UNIQ",          "ID",           "BUSINESS_YEAR", "OUTGOING",   "STATUS",
         "USER_OWNER",    "SKLIC",        "NAME",          "DATE_ENTRY", "DATE_PAYMENT",
         "PAYMENT_VALUE", "PAYMENT_TAX",  "PAYMENT_MODE",  "PARTNER_ID", "LINK",
         "NOTES",         "CUSTOM_DOC",   "TAGS",          "doc_id",     "doc_type",
         "description",   "partner_name", "address",       "DOC_UNIQ",   "PAYMENT",
         "PARAMS",        "STATUS_DESC"},
        {"UNIQ", "ID", "BUSINESS_YEAR", "STATUS", "PAYMENT_MODE", "PARTNER_ID", "LINK", "doc_id",
         "doc_type"});
    return columns;
}

// Every list method ends here: null when the query could not be run, otherwise the result turned
// into a dataset.
std::unique_ptr<TDataset> TPartnerPaymentDAL::Dataset(TQuery& query) {
    if (!ExecQueryParam(&query))
        return nullptr;
    return QueryToDataset(query, {"UNIQ", "ID", "BUSINESS_YEAR", "STATUS", "PAYMENT_MODE",
                                  "PARTNER_ID", "LINK", "doc_id", "doc_type"});
}

std::unique_ptr<TDataset> TPartnerPaymentDAL::ViewForDocument(int headerId) {
    auto query = NewQuery("GetPaymentsForDoc", &connection_,
                          "SELECT * FROM view_payments WHERE LINK = :LINK ORDER BY UNIQ");
    query->SetParam("LINK", headerId);
    return Dataset(*query);
}

std::unique_ptr<TDataset> TPartnerPaymentDAL::Search(const std::string& text,
                                                     const std::vector<std::string>& columns) {
    TSqlBuilder sql("SELECT * FROM view_payments");
    // The filter is added only when both the text and the column list are non-empty; otherwise
    // every row qualifies, newest `UNIQ` first, cut to 200.
    if (!text.empty() && !columns.empty())
        sql.Add(" WHERE ").Add(AnyColumnContains(sql, columns, text));
    sql.Add(" ORDER BY UNIQ DESC").Add(kListLimit);
    auto query = NewQuery("ViewPayments", &connection_);
    sql.ApplyTo(*query);
    return Dataset(*query);
}

std::unique_ptr<TDataset> TPartnerPaymentDAL::View(TPaymentType direction, const std::string& text,
                                                   const TListConditions& extra, int year) {
    TSqlBuilder sql;
    std::vector<std::string> conditions;
    // With `ptUndefined` no direction test is added, so incoming and outgoing rows both appear.
    if (direction != TPaymentType::ptUndefined)
        conditions.push_back("OUTGOING = " + sql.Param(OutgoingFlag(direction)));
    // Conditions naming a column outside ViewColumns give no result, and the whole list is then
    // null rather than a list with that condition dropped.
    const auto extraConditions = sql.Conditions(extra, ViewColumns());
    if (!extraConditions)
        return nullptr;
    conditions.insert(conditions.end(), extraConditions->begin(), extraConditions->end());
    if (!text.empty()) {
        std::vector<std::string> columns;
        // The text is searched in every listed column except those that mention DATE, each name
        // quoted in backticks.
        for (const auto& column : ViewColumns().Names()) {
            if (!MentionsDate(column))
                columns.push_back("`" + column + "`");
        }
        conditions.push_back(AnyColumnContains(sql, columns, text));
    }
    // A year of 0 or below adds no year test, so every business year is listed.
    if (year > 0)
        conditions.push_back("BUSINESS_YEAR = " + sql.Param(std::int64_t{year}));
    // All conditions are joined by AND in the order direction, extra, text, year.
    sql.SetText("SELECT * FROM view_payments" + JoinConditions(true, conditions, "AND")
                + " ORDER BY BUSINESS_YEAR DESC, ID DESC" + kListLimit);
    auto query = NewQuery("ViewPayments", &connection_);
    sql.ApplyTo(*query);
    return Dataset(*query);
}

std::unique_ptr<TDataset> TPartnerPaymentDAL::View(const TListConditions& conditions,
                                                   bool joinWithOr) {
    TSqlBuilder sql;
    const auto parts = sql.Conditions(conditions, ViewColumns());
    if (!parts)
        return nullptr;
    // Unlike the searched lists, this one has no LIMIT, so every matching row comes back.
    sql.SetText("SELECT * FROM view_payments"
                + JoinConditions(true, *parts, joinWithOr ? "OR" : "AND") + " ORDER BY UNIQ");
    auto query = NewQuery("ViewPayments", &connection_);
    sql.ApplyTo(*query);
    return Dataset(*query);
}

std::unique_ptr<TDataset> TPartnerPaymentDAL::View(TDateTime from, TDateTime to,
                                                   const TListConditions& extra) {
    TSqlBuilder sql;
    // From the start of the first day up to, not including, the day after the last one.
    const TDateTime start = TDateTime::FromDate(from.Year(), from.Month(), from.Day());
    // The range is half-open on whole days: `from` at 14:30 on day D gives D at 00:00, and `to` at
    // 09:00 on day E gives E+1 at 00:00. That way every entry made during day E counts, whatever
    // its time.
    const TDateTime end(TDateTime::FromDate(to.Year(), to.Month(), to.Day()).Days() + 1);
    std::vector<std::string> conditions{"DATE_ENTRY >= " + sql.Param(start),
                                        "DATE_ENTRY < " + sql.Param(end)};
    const auto extraConditions = sql.Conditions(extra, ViewColumns());
    if (!extraConditions)
        return nullptr;
    conditions.insert(conditions.end(), extraConditions->begin(), extraConditions->end());
    sql.SetText("SELECT * FROM view_payments" + JoinConditions(true, conditions, "AND")
                + " ORDER BY DATE_ENTRY, UNIQ");
    auto query = NewQuery("ViewPayments", &connection_);
    sql.ApplyTo(*query);
    return Dataset(*query);
}

std::unique_ptr<TDataset> TPartnerPaymentDAL::ViewByMode(TDateTime from, TDateTime to,
                                                         const std::string& user,
                                                         const TListConditions& extra) {
    TSqlBuilder sql;
    // Unlike the day-based View, BETWEEN uses `from` and `to` with their times as given, both
    // bounds included.
    std::vector<std::string> conditions{"DATE_ENTRY BETWEEN " + sql.Param(from) + " AND "
                                        + sql.Param(to)};
    // The placeholder is made even for an empty name because the SELECT always outputs it as
    // `USER_OWNER`. With no name, every user's payments are summed together under that empty
    // value.
    const std::string userParam = sql.Param(user);
    if (!user.empty())
        conditions.push_back("USER_OWNER = " + userParam);
    const auto extraConditions = sql.Conditions(extra, ViewColumns());
    if (!extraConditions)
        return nullptr;
    conditions.insert(conditions.end(), extraConditions->begin(), extraConditions->end());
    // The day is named apart from DATE_ENTRY, so grouping never mistakes it for the column.
    sql.SetText("SELECT " + userParam
                + " AS USER_OWNER, ENTRY_DAY AS DATE_ENTRY, SUM(PAYMENT_VALUE) AS `VALUE`, "
                  "PAYMENT_MODE, MIN(PAYMENT) AS PAYMENT, MIN(PARAMS) AS PARAMS FROM (SELECT "
                  "DATE(DATE_ENTRY) AS ENTRY_DAY, PAYMENT_VALUE, PAYMENT_MODE, PAYMENT, PARAMS "
                  "FROM view_payments"
                + JoinConditions(true, conditions, "AND")
                + ") AS entered GROUP BY ENTRY_DAY, PAYMENT_MODE ORDER BY ENTRY_DAY, "
                  "PAYMENT_MODE");
    // Each output row sums `PAYMENT_VALUE` over one entry day and payment mode. `PAYMENT` and
    // `PARAMS` come from MIN, so each holds a single value from its group.
    auto query = NewQuery("ViewByMode", &connection_);
    sql.ApplyTo(*query);
    return Dataset(*query);
}

std::unique_ptr<TDataset> TPartnerPaymentDAL::ViewDocumentCard(int headerId,
                                                               bool withZeroPayments) {
    // The columns are listed by name so that `DATE_ENTRY` can be cut to its date. `PAY_VALUE`
    // turns an outgoing 100 into 100 and an incoming 100 into -100. Zero amounts are filtered in
    // SQL unless `withZeroPayments` is set.
    auto query = NewQuery(
        "ViewDocumentCardPayment", &connection_,
        std::string("SELECT UNIQ, ID, BUSINESS_YEAR, OUTGOING, STATUS, USER_OWNER, SKLIC, NAME, "
                    "DATE(DATE_ENTRY) AS DATE_ENTRY, DATE_PAYMENT, PAYMENT_VALUE, PAYMENT_TAX, "
                    "PAYMENT_MODE, PARTNER_ID, LINK, NOTES, doc_id, doc_type, description, "
                    "partner_name, address, DOC_UNIQ, PAYMENT, PARAMS, STATUS_DESC, CUSTOM_DOC, ")
            + kPayValue + " FROM view_payments WHERE LINK = :LINK"
            + (withZeroPayments ? "" : " AND PAYMENT_VALUE <> 0") + " ORDER BY UNIQ");
    query->SetParam("LINK", headerId);
    return Dataset(*query);
}

std::unique_ptr<TDataset> TPartnerPaymentDAL::ViewPartnerCard(int partnerId) {
    // Every column of the view is kept and `PAY_VALUE` is added. Rows run by payment date, with
    // `UNIQ` breaking ties within a date.
    auto query = NewQuery("ViewPartnerCardPayment", &connection_,
                          std::string("SELECT *, ") + kPayValue
                              + " FROM view_payments WHERE PARTNER_ID = :PARTNER_ID ORDER BY "
                                "DATE_PAYMENT, UNIQ");
    query->SetParam("PARTNER_ID", partnerId);
    return Dataset(*query);
}

std::unique_ptr<TDataset> TPartnerPaymentDAL::ViewTagRules(const std::string& filter) {
    // The LEFT OUTER JOIN keeps rules whose partner row is absent, such as rules for every
    // partner; their partner columns come back NULL.
    TSqlBuilder sql("SELECT r.*, p.* FROM tags_rules r LEFT OUTER JOIN partners p ON p.ID = "
                    "r.PARTNER_ID");
    if (!filter.empty()) {
        // One placeholder serves both INSTR tests, so the filter is bound once and matched
        // literally in `TAGS` or `NOTES`.
        const auto param = sql.Param(filter);
        sql.Add(" WHERE INSTR(r.TAGS, " + param + ") > 0 OR INSTR(r.NOTES, " + param + ") > 0");
    }
    sql.Add(" ORDER BY r.ID").Add(kListLimit);
    auto query = NewQuery("GetDocTagRules", &connection_);
    sql.ApplyTo(*query);
    return Dataset(*query);
}

} // namespace vesk
