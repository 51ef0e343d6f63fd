/*
 * Builds the SQL that reads till takings (cash and card payments) of a period from payments joined
 * to their document header, document type and payment mode. PayDocPeriod supplies the shared FROM
 * and WHERE text, and PayDocSource adds TakenCondition, which picks the payments a close takes.
 * ViewPayDoc lists those payments one per row, ViewPayDocGrouped sums them per mode and direction,
 * and ViewPayDocShares reads every payment of the period with a taken flag to build per-document
 * tax shares. ViewByTax runs its own query over whole days into a dataset. A failed execution
 * gives nullopt or null, which is distinct from an empty result.
 */
#include "documents/TDocPaymentViewDAL.h"

#include "data/ExecQuery.h"
#include "data/QueryDataset.h"
#include "data/QueryValues.h"
#include "data/TSqlBuilder.h"

#include <unordered_map>

namespace vesk {
namespace {

// The document number as the headers view spells it ("2026-01-00042").
constexpr const char* kDocUniq =
    "CONCAT(h.BUSINESS_YEAR, '-', REPEAT('0', GREATEST(0, 2 - CHAR_LENGTH(h.DOC_TYPE))), "
    "h.DOC_TYPE, '-', REPEAT('0', GREATEST(0, 5 - CHAR_LENGTH(h.DOC_ID))), h.DOC_ID)";

// Only cash and card count as takings of the till.
constexpr const char* kTillModes = "m.PARAMS IN ('CASH', 'CREDIT_CARD')";

// The columns of one payment row, as `PayDocRowOf` reads them.
constexpr const char* kPayDocColumns =
    "p.PAYMENT_MODE, m.DESCRIPTION AS MODE_NAME, m.PARAMS, p.OUTGOING, p.PAYMENT_VALUE, "
    "h.SUM_RETAILTAX, h.SUM_PAYED, p.DATE_PAYMENT";

// Any OUTGOING value other than "0" counts as outgoing.
TPayDocRow PayDocRowOf(const TQuery& query) {
    TPayDocRow row;
    row.PaymentUniq = static_cast<int>(query.AsInt64("UNIQ"));
    row.HeaderId = static_cast<int>(query.AsInt64("LINK"));
    row.DocUniq = query.AsText("DOC_UNIQ");
    row.PaymentMode = static_cast<int>(query.AsInt64("PAYMENT_MODE"));
    row.PaymentModeName = query.AsText("MODE_NAME");
    row.Params = query.AsText("PARAMS");
    row.Outgoing = query.AsText("OUTGOING") != "0";
    row.Value = MoneyOf(query, "PAYMENT_VALUE");
    row.SumRetailTax = MoneyOf(query, "SUM_RETAILTAX");
    row.SumPayed = MoneyOf(query, "SUM_PAYED");
    row.PaymentDate = DateTimeOf(query, "DATE_PAYMENT");
    return row;
}

} // namespace

TDocPaymentViewDAL::TDocPaymentViewDAL(TDbConnection& connection)
    : connection_(connection) {}

// The statements over this source begin with STRAIGHT_JOIN: the payments of the period are
// few and found by their date, and the tables are joined in the order written. Left to
// itself the optimizer may start from the document types and read every header of the
// year (a close 8x slower on a year of receipts).
std::string TDocPaymentViewDAL::PayDocSource(const TPayDocFilter& filter, TSqlBuilder& sql) {
    // Shared by the list and grouped views, so both take exactly the same payments.
    return PayDocPeriod(filter, sql, "") + " AND " + TakenCondition(filter, sql);
}

// The joins are spliced in before WHERE so extra tables can feed the select list. Only unlocked
// headers with status up to 4, of 'O' types, with payments dated inside the period (both ends
// included) qualify.
std::string TDocPaymentViewDAL::PayDocPeriod(const TPayDocFilter& filter, TSqlBuilder& sql,
                                             const char* joins) {
    std::string text = std::string("FROM payments p "
                                   "JOIN doc_headers h ON h.ID = p.LINK "
                                   "JOIN type_document t ON t.ID = h.DOC_TYPE "
                                   "JOIN type_payment m ON m.ID = p.PAYMENT_MODE ")
                       + joins + " WHERE h.STATUS <= 4 AND h.LOCKED <> '1' AND t.DOCTYPE = 'O' AND "
                       + kTillModes + " AND p.DATE_PAYMENT BETWEEN " + sql.Param(filter.From)
                       + " AND " + sql.Param(filter.To);
    // With a type filter, headers of type 0 still pass.
    if (filter.DocTypeId > 0) {
        const auto type = sql.Param(std::int64_t{filter.DocTypeId});
        text += " AND (h.DOC_TYPE = " + type + " OR h.DOC_TYPE = 0)";
    }
    return text;
}

// A user filter narrows the taken payments to that user's own.
std::string TDocPaymentViewDAL::TakenCondition(const TPayDocFilter& filter, TSqlBuilder& sql) {
    // A payment an earlier close locked is never taken again, whatever its date.
    std::string text = "p.STATUS <> 5";
    if (!filter.UserOwner.empty())
        text += " AND p.USER_OWNER = " + sql.Param(filter.UserOwner);
    return text;
}

std::optional<std::vector<TPayDocRow>> TDocPaymentViewDAL::ViewPayDoc(const TPayDocFilter& filter) {
    TSqlBuilder sql;
    std::string text = std::string("SELECT STRAIGHT_JOIN p.UNIQ, p.LINK, ") + kDocUniq
                       + " AS DOC_UNIQ, " + kPayDocColumns + " " + PayDocSource(filter, sql);
    // Ordering by payment date and then row id keeps a fixed order for payments made at the same
    // moment.
    text += " ORDER BY p.DATE_PAYMENT, p.UNIQ";
    sql.SetText(std::move(text));
    auto query = NewQuery("ViewPayDoc", &connection_);
    sql.ApplyTo(*query);
    // An execution failure returns nullopt; a period without payments gives an empty vector.
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    std::vector<TPayDocRow> rows;
    rows.reserve(query->RowCount());
    for (query->First(); !query->Eof(); query->Next())
        rows.push_back(PayDocRowOf(*query));
    return rows;
}

std::optional<std::vector<TPayDocGroup>>
TDocPaymentViewDAL::ViewPayDocGrouped(const TPayDocFilter& filter) {
    TSqlBuilder sql;
    // Outgoing payments enter as negative amounts. Rows are also grouped by OUTGOING, so each
    // group has one sign: an outgoing group of 20 totals -20. MAX only picks the mode's name and
    // params.
    sql.SetText("SELECT STRAIGHT_JOIN p.PAYMENT_MODE, p.OUTGOING, MAX(m.DESCRIPTION) AS MODE_NAME, "
                "MAX(m.PARAMS) AS PARAMS, SUM(IF(p.OUTGOING = '0', p.PAYMENT_VALUE, "
                "-p.PAYMENT_VALUE)) AS TOTAL "
                + PayDocSource(filter, sql)
                + " GROUP BY p.PAYMENT_MODE, p.OUTGOING ORDER BY p.PAYMENT_MODE, p.OUTGOING");
    auto query = NewQuery("ViewPayDocGrouped", &connection_);
    sql.ApplyTo(*query);
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    std::vector<TPayDocGroup> groups;
    for (query->First(); !query->Eof(); query->Next()) {
        TPayDocGroup group;
        group.PaymentMode = static_cast<int>(query->AsInt64("PAYMENT_MODE"));
        group.Outgoing = query->AsText("OUTGOING") != "0";
        group.PaymentModeName = query->AsText("MODE_NAME");
        group.Params = query->AsText("PARAMS");
        group.Value = MoneyOf(*query, "TOTAL");
        groups.push_back(std::move(group));
    }
    return groups;
}

std::optional<TPayDocShares> TDocPaymentViewDAL::ViewPayDocShares(const TPayDocFilter& filter) {
    TSqlBuilder sql;
    // Every cash and card payment of the period of the open documents, each marked whether
    // the close takes it: the ones it leaves (locked by an earlier close, another user's)
    // still count in their document's paid part. One pass over the period's payments, no
    // look-up per document.
    std::string text = std::string("SELECT STRAIGHT_JOIN p.UNIQ, p.LINK, ") + kDocUniq
                       + " AS DOC_UNIQ, " + kPayDocColumns + ", COALESCE("
                       + TakenCondition(filter, sql)
                       + ", 0) AS TAKEN, h.FURS_ID, COALESCE(x.BASE_NO, 0) AS BASE_NO, "
                         "COALESCE(x.BASE_LO, 0) AS BASE_LO, COALESCE(x.BASE_HI, 0) AS BASE_HI, "
                         "COALESCE(x.TAX_LO, 0) AS TAX_LO, COALESCE(x.TAX_HI, 0) AS TAX_HI "
                       + PayDocPeriod(filter, sql, "LEFT JOIN doc_tax x ON x.HEADER_ID = h.ID")
                       + " ORDER BY p.DATE_PAYMENT, p.UNIQ";
    sql.SetText(std::move(text));
    auto query = NewQuery("ViewPayDocShares", &connection_);
    sql.ApplyTo(*query);
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    TPayDocShares result;
    result.Payments.reserve(query->RowCount());
    // paid sums every payment of the period per header, taken or not; documentAt records where
    // each document was listed.
    std::unordered_map<int, Money> paid;
    std::unordered_map<int, std::size_t> documentAt;
    for (query->First(); !query->Eof(); query->Next()) {
        auto payment = PayDocRowOf(*query);
        // A receipt paid 30 in cash by another user and 20 by card by this user is listed once,
        // with PaidInPeriod 50, while Payments carries only the 20.
        paid[payment.HeaderId] += payment.Outgoing ? -payment.Value : payment.Value;
        // TAKEN is the taken condition evaluated per row, with COALESCE turning an unknown result
        // into 0; untaken payments only feed the paid sums.
        if (query->AsInt64("TAKEN") == 0)
            continue;
        // A document paid more than once comes on each of its payments' rows; it is listed
        // once, where the close first takes one of them.
        if (documentAt.emplace(payment.HeaderId, result.Documents.size()).second) {
            TDocTaxShareRow row;
            row.HeaderId = payment.HeaderId;
            row.DocUniq = payment.DocUniq;
            row.FursId = query->AsText("FURS_ID");
            row.SumRetailTax = payment.SumRetailTax;
            row.BaseNone = MoneyOf(*query, "BASE_NO");
            row.BaseLo = MoneyOf(*query, "BASE_LO");
            row.BaseHi = MoneyOf(*query, "BASE_HI");
            row.TaxLo = MoneyOf(*query, "TAX_LO");
            row.TaxHi = MoneyOf(*query, "TAX_HI");
            result.Documents.push_back(std::move(row));
        }
        result.Payments.push_back(std::move(payment));
    }
    // Paid parts are filled in only after every payment of the period has been added.
    for (auto& document : result.Documents)
        document.PaidInPeriod = paid[document.HeaderId];
    return result;
}

// Widens the range to whole days, from midnight of from's day to 23:59:59 of to's day. Unlike the
// views above, it takes only incoming, non-zero payments whose mode params contain CASH or
// CREDIT_CARD as text. It has no status or lock filter, and it leaves out types whose properties
// contain KONSIG_ or INTERNAL_MOVE.
std::unique_ptr<TDataset> TDocPaymentViewDAL::ViewByTax(TDateTime from, TDateTime to) {
    TSqlBuilder sql;
    const auto start = TDateTime::FromDate(from.Year(), from.Month(), from.Day());
    const auto end = TDateTime::FromDate(to.Year(), to.Month(), to.Day(), 23, 59, 59);
    sql.SetText(std::string("SELECT p.UNIQ AS PAYMENT_UNIQ, p.PAYMENT_MODE AS PAYMENT_ID, "
                            "m.DESCRIPTION AS PAYMENT, m.PARAMS, p.DATE_PAYMENT, "
                            "HOUR(p.DATE_PAYMENT) AS PAYMENT_HOUR, "
                            "p.PAYMENT_VALUE, p.USER_OWNER, h.ID, h.BUSINESS_YEAR, h.DOC_TYPE, "
                            "h.DOC_ID, ")
                + kDocUniq
                + " AS DOC_UNIQ, h.FURS_ID, h.SUM_RETAILTAX, COALESCE(x.BASE_NO, 0) AS BASE_NO, "
                  "COALESCE(x.BASE_LO, 0) AS BASE_LO, COALESCE(x.BASE_HI, 0) AS BASE_HI, "
                  "COALESCE(x.TAX_LO, 0) AS TAX_LO, COALESCE(x.TAX_HI, 0) AS TAX_HI "
                  "FROM payments p JOIN doc_headers h ON h.ID = p.LINK "
                  "JOIN type_document t ON t.ID = h.DOC_TYPE "
                  "JOIN type_payment m ON m.ID = p.PAYMENT_MODE "
                  "LEFT JOIN doc_tax x ON x.HEADER_ID = h.ID "
                  "WHERE (INSTR(m.PARAMS, 'CASH') > 0 OR INSTR(m.PARAMS, 'CREDIT_CARD') > 0) "
                  "AND p.OUTGOING = '0' AND t.DOCTYPE = 'O' AND p.PAYMENT_VALUE <> 0 "
                  "AND INSTR(COALESCE(t.PROPERTIES, ''), 'KONSIG_') = 0 "
                  "AND INSTR(COALESCE(t.PROPERTIES, ''), 'INTERNAL_MOVE') = 0 "
                  "AND p.DATE_PAYMENT BETWEEN "
                + sql.Param(start) + " AND " + sql.Param(end)
                + " ORDER BY p.PAYMENT_MODE, h.BUSINESS_YEAR, h.DOC_TYPE, h.DOC_ID, p.UNIQ");
    auto query = NewQuery("ViewByTax", &connection_);
    sql.ApplyTo(*query);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return QueryToDataset(
        *query, {"PAYMENT_UNIQ", "PAYMENT_ID", "PAYMENT_HOUR", "ID", "DOC_TYPE", "DOC_ID"});
}

} // namespace vesk
