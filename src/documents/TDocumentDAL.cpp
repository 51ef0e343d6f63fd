/*
 * Moves documents between TDocument objects and the database: the header row in doc_headers, plus
 * its params, taxes, stats and items rows, and the read path back into memory. SaveDocument calls
 * SaveHeader, which checks whether the row exists, draws a number in a retry loop around
 * WriteHeaderRow, then writes params, taxes and stats; SaveItems runs after it. freshHeader_ is
 * set only while SaveHeader runs, and it makes SaveParams, SaveTaxes and SaveStats use INSERT
 * instead of REPLACE. lastWriteError_ and lastWriteMessage_ hold the most recent failure, and
 * deferredSaveErrors_ holds log rows until WriteDeferredSaveErrors runs after the transaction.
 * Reads build a header query and hand it to LoadWhere, which calls MapHeader, then MapItems and
 * MapParams, and finally RecalcDocValues.
 */
#include "documents/TDocumentDAL.h"

#include "data/ExecQuery.h"
#include "data/QueryValues.h"
#include "data/SqlText.h"
#include "data/TDbConnection.h"
#include "data/TSqlBuilder.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocTypeDAL.h"
#include "log/Log.h"

#include <algorithm>
#include <cctype>

namespace vesk {
namespace {

/// How often a number drawn as "largest + 1" is drawn again after another till took it.
constexpr int kMaxNumberAttempts = 100;

// The same list, in the same order, gives both the column names and the parameter names of
// InsertHeaderSql and UpdateHeaderSql, so every entry needs a matching bind in WriteHeaderRow. ID
// is not in the list: InsertHeaderSql adds it when needed, and UpdateHeaderSql uses it in the
// WHERE clause.
const char* const kHeaderColumns[] = {"BUSINESS_YEAR",
                                      "DOC_TYPE",
                                      "DOC_ID",
                                      "DOC_TIME",
                                      "PARTNER_ID",
                                      "STATUS",
                                      "LINK_TO_DOC",
                                      "BANK_CALL",
                                      "NOTES",
                                      "NOTES_EX",
                                      "DATE_ENTRY",
                                      "DATE_SENT",
                                      "DATE_EXPIRE",
                                      "DATE_PAYMENT",
                                      "LOCKED",
                                      "USER_ENTRY",
                                      "PAYMENT_ID",
                                      "EAN",
                                      "USER_ASSIGNED",
                                      "SUM_PURCHASE_NOTAX",
                                      "SUM_PURCHASE",
                                      "SUM_RETAIL",
                                      "SUM_TAX",
                                      "SUM_RETAILTAX",
                                      "SUM_PAYED",
                                      "PARAM1",
                                      "PARAM2",
                                      "PARAM3",
                                      "PARAM4",
                                      "PARAM5",
                                      "PARAM6",
                                      "EXTRA_TRANSPORT",
                                      "EXTRA_CUSTOMS",
                                      "EXTRA_STOCK",
                                      "EXTRA_OTHER",
                                      "EXTRA_TRANSPORT_NOTAX",
                                      "EXTRA_CUSTOMS_NOTAX",
                                      "EXTRA_STOCK_NOTAX",
                                      "EXTRA_OTHER_NOTAX",
                                      "EXTRA_TRANSPORT_TAX",
                                      "EXTRA_CUSTOMS_TAX",
                                      "EXTRA_STOCK_TAX",
                                      "EXTRA_OTHER_TAX",
                                      "DISCOUNT_1",
                                      "DISCOUNT_2",
                                      "DISCOUNT_3",
                                      "DISCOUNT_4",
                                      "DISCOUNT_EXTRA",
                                      "PRINT_COUNT",
                                      "CATEGORY_ID",
                                      "ZOI",
                                      "EOR",
                                      "FURS_ID"};

// SaveItems writes each of these names both as a column and, with the suffix "_n", as a
// placeholder for row n. A new entry here needs a bind in the SaveItems loop, and MapItems must
// read it for it to come back on load.
const char* const kItemColumns[] = {"HEADER_ID",
                                    "IDX",
                                    "PRODUCT_ID",
                                    "DESCRIPTION",
                                    "PRICE_PURCHASE_NOTAX",
                                    "PRICE_PURCHASE_NOTAX_REBATE",
                                    "PRICE_PURCHASE_NOTAX_REBATECOST",
                                    "TAX_IN",
                                    "PRICE_PURCHASE",
                                    "PRICE_PURCHASE_ORIGINAL",
                                    "PRICE_RETAIL",
                                    "TAX",
                                    "QTY",
                                    "FACTOR",
                                    "DISCOUNT",
                                    "REBATE",
                                    "SERIAL_NUMBER",
                                    "LOT_DATE1",
                                    "LOT_DATE2",
                                    "REBATE1",
                                    "REBATE2",
                                    "REBATE3"};

// With withId the statement starts with an explicit ID column, for example "INSERT INTO
// doc_headers (ID, BUSINESS_YEAR, ...) VALUES (:ID, :BUSINESS_YEAR, ...)". Without it the database
// picks the id, and WriteHeaderRow reads that id back through LastInsertId.
std::string InsertHeaderSql(bool withId) {
    std::string columns = withId ? "ID" : "";
    std::string values = withId ? ":ID" : "";
    for (const char* column : kHeaderColumns) {
        // Checking for emptiness means the first header column gets no leading comma when withId
        // is false. When withId is true, ID is already in the list, so BUSINESS_YEAR gets a comma
        // after it.
        if (!columns.empty()) {
            columns += ", ";
            values += ", ";
        }
        columns += column;
        values += ":";
        values += column;
    }
    return "INSERT INTO doc_headers (" + columns + ") VALUES (" + values + ")";
}

// Every column in kHeaderColumns is written again, keyed by ID, e.g. "UPDATE doc_headers SET
// BUSINESS_YEAR = :BUSINESS_YEAR, DOC_TYPE = :DOC_TYPE, ... WHERE ID = :ID". A field not set on
// the document therefore overwrites the stored value.
std::string UpdateHeaderSql() {
    std::string sets;
    for (const char* column : kHeaderColumns) {
        if (!sets.empty()) {
            sets += ", ";
        }
        sets += column;
        sets += " = :";
        sets += column;
    }
    return "UPDATE doc_headers SET " + sets + " WHERE ID = :ID";
}

// Empty text counts as not digits, so an empty part from Split never passes. The lambda takes
// unsigned char so that isdigit gets a value in its defined range, including for bytes above 127.
bool IsDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
    });
}

// Empty parts are kept: "1..2" gives ["1", "", "2"], "" gives [""], and a trailing separator adds
// a final empty part. Callers count the parts, so "12.3.2024." yields four parts and is rejected.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        // When no separator is left, at is npos, so at - start is very large and substr takes the
        // rest of the text.
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) {
            return parts;
        }
        start = at + 1;
    }
}

/// A day or month of a typed date: one or two digits, written with two.
std::optional<std::string> TwoDigits(const std::string& text) {
    // Three or more digits are rejected, so "123.4.2024" is not taken as a date.
    if (!IsDigits(text) || text.size() > 2) {
        return std::nullopt;
    }
    // A single digit is padded, e.g. "3" becomes "03", so the result matches the ISO text bound to
    // :DAY.
    return text.size() == 1 ? "0" + text : text;
}

/// "12.3.2024" or "2024-03-12" as a date; none otherwise (also for a long run of digits
/// typed where the day or month goes).
std::optional<std::string> SearchDate(const std::string& text) {
    // The dotted form is day.month.year with a four-digit year. "12.3.2024" splits into ["12",
    // "3", "2024"] and becomes "2024-03-12". Only digit counts are checked.
    auto parts = Split(text, '.');
    if (parts.size() == 3 && IsDigits(parts[2]) && parts[2].size() == 4) {
        const auto month = TwoDigits(parts[1]);
        const auto day = TwoDigits(parts[0]);
        if (month && day) {
            return parts[2] + "-" + *month + "-" + *day;
        }
    }
    // The ISO form is accepted only fully padded and is returned as typed. "2024-3-12" fails
    // because the month has one digit.
    parts = Split(text, '-');
    if (parts.size() == 3 && parts[0].size() == 4 && IsDigits(parts[0]) && IsDigits(parts[1])
        && IsDigits(parts[2]) && parts[1].size() == 2 && parts[2].size() == 2) {
        return text;
    }
    return std::nullopt;
}

// Matches year-type-number text such as "2024-12-345": a four-digit year, a type of up to six
// digits that is below 1000, and a number of any length. IsDigits and the size limit come before
// stoll, so stoll never sees empty or non-digit text or a value that could overflow. "2024-1000-1"
// fails the below-1000 test.
bool IsDocumentNumber(const std::string& text) {
    const auto parts = Split(text, '-');
    return parts.size() == 3 && parts[0].size() == 4 && IsDigits(parts[0]) && IsDigits(parts[1])
           && parts[1].size() <= 6 && std::stoll(parts[1]) < 1000 && IsDigits(parts[2]);
}

} // namespace

// environment_ is dereferenced here, so it must be set at construction. The large-list flag is
// read once, so changing LARGE_DOCUMENTS_LIST later has no effect on this object.
TDocumentDAL::TDocumentDAL(TDbConnection* connection, IDocEnvironment* environment,
                           TDocTypeDAL* docTypes)
    : connection_(connection)
    , environment_(environment)
    , docTypes_(docTypes) {
    // Only the exact text "1" turns large-list mode on. Any other value, including an empty one,
    // selects view_headers.
    isLargeList_ = environment_->GetVariable("LARGE_DOCUMENTS_LIST") == "1";
}

// View and GetDocumentCount both select from this source, so counts and lists come from the same
// view. ViewExpiredDocuments always uses view_headers.
std::string TDocumentDAL::HeaderSource() const {
    return isLargeList_ ? "doc_headers_view" : "view_headers";
}

// The message always goes to LogMessage at once. Only the environment log row, which carries the
// document's UserOwnerId, is deferred while a transaction is open.
void TDocumentDAL::LogSaveError(const TDocument& document, const std::string& message) {
    LogMessage(4, message);
    std::string text = "Napaka pri shranjevanju dokumenta: " + message;
    // A failed save is rolled back, and a row written inside it with it: the row waits until
    // the transaction is over, so the failure is remembered.
    if (connection_ && connection_->TransactionDepth() > 0) {
        // These rows stay in memory until WriteDeferredSaveErrors is called with no transaction
        // open. Without that call they are never written.
        deferredSaveErrors_.push_back({std::move(text), document.UserOwnerId});
        return;
    }
    environment_->Log(text, document.UserOwnerId, 3, 3);
}

// Does nothing while any transaction level is open. A caller must therefore invoke it after the
// outermost commit or rollback.
void TDocumentDAL::WriteDeferredSaveErrors() {
    if (connection_ && connection_->TransactionDepth() > 0)
        return;
    // A moved-from vector is left in a valid but unspecified state. The clear makes sure the
    // member is empty before the loop writes the taken rows.
    auto rows = std::move(deferredSaveErrors_);
    deferredSaveErrors_.clear();
    for (const auto& row : rows)
        environment_->Log(row.Text, row.User, 3, 3);
}

// --- writing -------------------------------------------------------------------------------

bool TDocumentDAL::WriteHeaderRow(TDocument& document, bool insert) {
    // Updates always key on ID. Inserts carry an explicit ID only when the document already has
    // one, which is the case when SaveHeader found no stored row for that id. A zero id leaves the
    // choice to the database.
    const bool withId = !insert || document.Uniq > 0;
    auto query =
        NewQuery("SaveHeader", connection_, insert ? InsertHeaderSql(withId) : UpdateHeaderSql());
    if (withId) {
        query->SetParam("ID", document.Uniq);
    }
    query->SetParam("BUSINESS_YEAR", document.BusinessYear);
    query->SetParam("DOC_TYPE", document.DocTypeId());
    query->SetParam("DOC_ID", document.DocId());
    // DOC_TIME is stamped with the environment's current time on every write. In rebuildMode_ the
    // loaded DateLastModify is kept instead. MapHeader reads DOC_TIME back into DateLastModify.
    BindDateTime(*query, "DOC_TIME", rebuildMode_ ? document.DateLastModify : environment_->Now());
    // A document without a partner stores 0. On load, MapHeader falls back to defaultPartnerId_
    // when partner 0 cannot be loaded.
    query->SetParam("PARTNER_ID", document.Partner ? document.Partner->Id : 0);
    // Status is widened to int through brace initialisation before binding. MapHeader narrows it
    // back to int16 on load.
    query->SetParam("STATUS", int{document.Status});
    query->SetParam("LINK_TO_DOC", document.Link);
    query->SetParam("BANK_CALL", document.BankCall);
    query->SetParam("NOTES", document.Notes);
    query->SetParam("NOTES_EX", document.NotesEx);
    BindDateTime(*query, "DATE_ENTRY", document.DateDocument());
    BindDateTime(*query, "DATE_SENT", document.DateDelivery);
    BindDateTime(*query, "DATE_EXPIRE", document.DateExpire);
    BindDateTime(*query, "DATE_PAYMENT", document.DatePayed);
    // LOCKED follows the status: "1" only for kDocStatusClosed, "0" otherwise. SetStatus applies
    // the same rule.
    query->SetParam("LOCKED", document.Status == kDocStatusClosed ? "1" : "0");
    query->SetParam("USER_ENTRY", document.UserOwnerId);
    query->SetParam("PAYMENT_ID", document.PaymentMode);
    query->SetParam("EAN", document.EAN);
    query->SetParam("USER_ASSIGNED", document.UserAssignedId);
    // The purchase, retail and tax sums are bound with 4 as the last argument. The retail-with-tax
    // and payed sums are bound with 2.
    BindMoneyRounded(*query, "SUM_PURCHASE_NOTAX", document.ValuePurchaseNoTaxCosts, 4);
    BindMoneyRounded(*query, "SUM_PURCHASE", document.ValuePurchase, 4);
    BindMoneyRounded(*query, "SUM_RETAIL", document.ValueRetail, 4);
    BindMoneyRounded(*query, "SUM_TAX", document.ValueTax, 4);
    BindMoneyRounded(*query, "SUM_RETAILTAX", document.ValueRetailWithTax, 2);
    BindMoneyRounded(*query, "SUM_PAYED", document.ValuePayed, 2);
    query->SetParam("PARAM1", document.Param1);
    query->SetParam("PARAM2", document.Param2);
    query->SetParam("PARAM3", document.Param3);
    query->SetParam("PARAM4", document.Param4);
    query->SetParam("PARAM5", document.Param5);
    query->SetParam("PARAM6", document.Param6);
    BindMoney(*query, "EXTRA_TRANSPORT", document.ExtraTransport);
    BindMoney(*query, "EXTRA_CUSTOMS", document.ExtraCustoms);
    BindMoney(*query, "EXTRA_STOCK", document.ExtraStock);
    BindMoney(*query, "EXTRA_OTHER", document.ExtraOther);
    BindMoney(*query, "EXTRA_TRANSPORT_NOTAX", document.ExtraTransportNoTax);
    BindMoney(*query, "EXTRA_CUSTOMS_NOTAX", document.ExtraCustomsNoTax);
    BindMoney(*query, "EXTRA_STOCK_NOTAX", document.ExtraStockNoTax);
    BindMoney(*query, "EXTRA_OTHER_NOTAX", document.ExtraOtherNoTax);
    BindMoney(*query, "EXTRA_TRANSPORT_TAX", document.ExtraTransportTax);
    BindMoney(*query, "EXTRA_CUSTOMS_TAX", document.ExtraCustomsTax);
    BindMoney(*query, "EXTRA_STOCK_TAX", document.ExtraStockTax);
    BindMoney(*query, "EXTRA_OTHER_TAX", document.ExtraOtherTax);
    query->SetParam("DISCOUNT_1", document.Discount1);
    query->SetParam("DISCOUNT_2", document.Discount2);
    query->SetParam("DISCOUNT_3", document.Discount3);
    query->SetParam("DISCOUNT_4", document.Discount4);
    BindMoney(*query, "DISCOUNT_EXTRA", document.DiscountExtra);
    query->SetParam("PRINT_COUNT", document.PrintCount);
    query->SetParam("CATEGORY_ID", document.Category);
    query->SetParam("ZOI", document.ZOI);
    query->SetParam("EOR", document.EOR);
    query->SetParam("FURS_ID", document.FursId);
    // SaveHeader reads lastWriteError_ to decide whether to draw a new number. Only
    // TDbErrorKind::DuplicateKey on a drawn number leads to another attempt.
    if (!ExecQueryParam(query.get())) {
        lastWriteError_ = query->LastErrorKind();
        lastWriteMessage_ = query->LastError();
        return false;
    }
    // The generated id is taken only for an insert that had no explicit ID. A rewrite under an
    // existing id keeps its own.
    if (insert && document.Uniq <= 0) {
        document.Uniq = static_cast<int>(query->LastInsertId());
    }
    return true;
}

int TDocumentDAL::SaveHeader(TDocument& document, bool skipParams) {
    // Negative ids become 0, so the single test "Uniq == 0 means new" covers them too.
    if (document.Uniq < 1) {
        document.Uniq = 0;
    }
    bool isNew = document.Uniq == 0;
    if (!isNew) {
        auto exists =
            NewQuery("SaveHeader", connection_, "SELECT 1 FROM doc_headers WHERE ID = :ID");
        exists->SetParam("ID", document.Uniq);
        // If the existence check fails, nothing is written. The error goes to document.Errors and
        // to the log, and 0 is returned.
        if (!ExecQueryParam(exists.get())) {
            document.Errors.push_back("Interna napaka - Shranjevanje dokumenta ni uspelo!");
            LogSaveError(document, exists->LastError());
            return 0;
        }
        // A rewrite deletes the stored rows first: the header comes back under its own id.
        isNew = exists->RowCount() == 0;
    }
    // A document that already has a positive number keeps it. The loop then runs once, because any
    // failed write without drawNumber breaks out.
    const bool drawNumber = document.DocId() < 1;
    const auto* type = document.DocType();
    // This is decided once, from the BankCall as it was on entry. It is then assigned again on
    // every attempt, after SetDocId, so each attempt uses Call00 of the document as it stands
    // then.
    const bool derivedBankCall = document.BankCall.empty() && type && type->Group == "MPO"
                                 && type->DocStockType != TDocumentType::dtInput;
    // atoi gives 0 for text that does not start with digits, and GetDocMax then looks up year "0".
    const int year = std::atoi(document.BusinessYear.c_str());
    int candidate = 0;
    bool written = false;
    int attempts = 0;
    // The loop ends on a successful write, on any failure other than a duplicate drawn number, on
    // a GetDocMax error, or after kMaxNumberAttempts tries.
    while (attempts < kMaxNumberAttempts && !written) {
        ++attempts;
        if (drawNumber) {
            // The number is "largest + 1" without a lock. The header is inserted, never
            // replaced, so a number another till took meanwhile fails on the unique key and
            // is drawn again; the next candidate is never below the last one tried, because
            // the transaction may keep seeing the state of its first read.
            const int max = GetDocMax(year, document.DocTypeId());
            // GetDocMax returns -1 on a query error and leaves its message in lastWriteMessage_.
            // The break then reports that message.
            if (max < 0) {
                break;
            }
            // For example, the first read gives 41, so the candidate is 42. If that write hits a
            // duplicate and the next read still shows 41, the candidate becomes max(43, 42) = 43.
            candidate = std::max(candidate + 1, max + 1);
            document.SetDocId(candidate);
        }
        if (derivedBankCall) {
            document.BankCall = document.Call00();
        }
        written = WriteHeaderRow(document, isNew);
        // A duplicate key on a number the caller supplied is a real failure, not a race, so it is
        // not retried.
        if (!written && !(drawNumber && lastWriteError_ == TDbErrorKind::DuplicateKey)) {
            break;
        }
    }
    // This is reached only when every attempt was used without a write. It prefixes the last
    // database message with the try count and the last candidate.
    if (!written && attempts == kMaxNumberAttempts) {
        lastWriteMessage_ = "No free number after " + std::to_string(attempts) + " tries, last "
                            + std::to_string(candidate) + ": " + lastWriteMessage_;
    }
    if (!written) {
        document.Errors.push_back("Interna napaka - Shranjevanje dokumenta ni uspelo!");
        LogSaveError(document, lastWriteMessage_);
        return 0;
    }
    // The rows of a new header cannot exist yet: they are inserted. A delete or replace over
    // the empty key range would lock the gap at the end of the table, and two tills saving at
    // once would then deadlock on each other's gap.
    freshHeader_ = isNew;
    // When skipParams is set on an existing header, the short-circuit skips SaveParams entirely.
    // freshHeader_ is already set, so SaveParams inserts for a new header and replaces for an
    // existing one.
    const bool paramsSaved = (skipParams && !isNew) || SaveParams(document);
    // Taxes and statistics are part of the document: a header without them would be a sale
    // whose VAT the books never see.
    const bool taxesSaved =
        !paramsSaved || document.ItemCount() == 0 || (SaveTaxes(document) && SaveStats(document));
    // Reset before any return, so SaveTaxes or SaveParams called later on their own use REPLACE.
    freshHeader_ = false;
    // This branch logs but adds no entry to document.Errors, unlike the tax branch below.
    if (!paramsSaved) {
        LogSaveError(document, "Document params save error!");
        return 0;
    }
    if (!taxesSaved) {
        document.Errors.push_back("Interna napaka - Shranjevanje dokumenta ni uspelo!");
        LogSaveError(document, "Document taxes save error: " + lastWriteMessage_);
        return 0;
    }
    return document.Uniq;
}

// All params go into one multi-row statement. Entries named "IGNORE" are skipped in both loops, so
// the placeholder numbers match. For params A, IGNORE, B the values are "(:H, :N0, :I0, :V0, :E0,
// :S0), (:H, :N1, ...)" and B is bound to the 1 placeholders.
bool TDocumentDAL::SaveParams(const TDocument& document) {
    std::string values;
    int row = 0;
    for (const auto& param : document.Params) {
        if (param.ParName == "IGNORE") {
            continue;
        }
        const auto n = std::to_string(row++);
        if (!values.empty()) {
            values += ", ";
        }
        values += "(:H, :N" + n + ", :I" + n + ", :V" + n + ", :E" + n + ", :S" + n + ")";
    }
    // With no params to write, the method succeeds without touching doc_params, and stored rows
    // are left as they are.
    if (row == 0) {
        return true;
    }
    // On a fresh header a plain INSERT is used. Otherwise REPLACE writes over stored rows that
    // collide on the table's unique key. Rows for params no longer in the document are not
    // removed.
    auto query = NewQuery("SaveParams", connection_,
                          std::string(freshHeader_ ? "INSERT" : "REPLACE")
                              + " INTO doc_params (HEADER_ID, PARAM, IDX, `VALUE`, EXTRA, "
                                "IS_VISIBLE) VALUES "
                              + values);
    query->SetParam("H", document.Uniq);
    row = 0;
    for (const auto& param : document.Params) {
        if (param.ParName == "IGNORE") {
            continue;
        }
        const auto n = std::to_string(row++);
        query->SetParam("N" + n, param.ParName);
        query->SetParam("I" + n, param.Index);
        query->SetParam("V" + n, param.ParValue);
        query->SetParam("E" + n, param.Extra);
        // Visibility is stored as the text "1" or "0". MapParams treats only "1" as visible.
        query->SetParam("S" + n, param.Visible ? "1" : "0");
    }
    return ExecQueryParam(query.get());
}

// For an existing header, every stored item row is deleted and the items are inserted again. IDX
// is renumbered 1, 2, ... by position, so loaded Index values are not kept. A fresh header skips
// the delete because no rows can exist yet.
bool TDocumentDAL::SaveItems(TDocument& document, bool freshHeader) {
    if (!freshHeader) {
        auto remove =
            NewQuery("SaveItems", connection_, "DELETE FROM doc_items WHERE HEADER_ID = :H");
        remove->SetParam("H", document.Uniq);
        // If the delete fails, no insert is tried and lastWriteMessage_ is not updated.
        if (!ExecQueryParam(remove.get())) {
            return false;
        }
    }
    // An empty document still runs the delete above, so saving it clears any stored items.
    if (document.ItemCount() == 0) {
        return true;
    }
    // The column list is built once. The values then hold one tuple per item, e.g. for two items
    // "(:HEADER_ID_0, :IDX_0, ...), (:HEADER_ID_1, :IDX_1, ...)".
    std::string columns;
    for (const char* column : kItemColumns) {
        columns += columns.empty() ? "" : ", ";
        columns += column;
    }
    std::string values;
    for (std::size_t i = 0; i < document.ItemCount(); ++i) {
        const auto n = std::to_string(i);
        values += i == 0 ? "(" : ", (";
        bool first = true;
        for (const char* column : kItemColumns) {
            values += first ? ":" : ", :";
            first = false;
            values += std::string(column) + "_" + n;
        }
        values += ")";
    }
    auto query = NewQuery("SaveItems", connection_,
                          "INSERT INTO doc_items (" + columns + ") VALUES " + values);
    // The time is read once, so every item with an unset lot date gets the same timestamp. The
    // dates are written into the document's own items, so the caller sees them filled after the
    // save.
    const auto now = environment_->Now();
    for (std::size_t i = 0; i < document.ItemCount(); ++i) {
        auto& item = document.Item(i);
        const auto n = "_" + std::to_string(i);
        if (item.LotDate1.IsZero()) {
            item.LotDate1 = now;
        }
        if (item.LotDate2.IsZero()) {
            item.LotDate2 = now;
        }
        query->SetParam("HEADER_ID" + n, document.Uniq);
        // IDX is the 1-based position, so item i = 0 is stored with IDX 1.
        query->SetParam("IDX" + n, static_cast<int>(i + 1));
        query->SetParam("PRODUCT_ID" + n, item.ProductId);
        query->SetParam("DESCRIPTION" + n, item.Description);
        BindMoney(*query, "PRICE_PURCHASE_NOTAX" + n, item.PricePurchaseNoTax);
        BindMoney(*query, "PRICE_PURCHASE_NOTAX_REBATE" + n, item.PricePurchaseNoTaxRebate);
        BindMoney(*query, "PRICE_PURCHASE_NOTAX_REBATECOST" + n, item.PricePurchaseNoTaxRebateCost);
        query->SetParam("TAX_IN" + n, item.TaxIn);
        BindMoney(*query, "PRICE_PURCHASE" + n, item.PricePurchase);
        BindMoney(*query, "PRICE_PURCHASE_ORIGINAL" + n, item.PricePurchaseOriginal);
        query->SetParam("PRICE_RETAIL" + n, item.PriceRetail);
        query->SetParam("TAX" + n, item.Tax);
        query->SetParam("QTY" + n, item.Qty);
        query->SetParam("FACTOR" + n, item.Factor);
        query->SetParam("DISCOUNT" + n, item.Discount);
        query->SetParam("REBATE" + n, item.Rebate);
        query->SetParam("SERIAL_NUMBER" + n, item.SerialNumber);
        BindDateTime(*query, "LOT_DATE1" + n, item.LotDate1);
        BindDateTime(*query, "LOT_DATE2" + n, item.LotDate2);
        query->SetParam("REBATE1" + n, item.Rebate1);
        query->SetParam("REBATE2" + n, item.Rebate2);
        query->SetParam("REBATE3" + n, item.Rebate3);
    }
    // On failure only lastWriteMessage_ is set. SaveDocument logs it together with the item count.
    if (!ExecQueryParam(query.get())) {
        lastWriteMessage_ = query->LastError();
        return false;
    }
    return true;
}

int TDocumentDAL::SaveDocument(TDocument& document) {
    // Taken before SaveHeader, because SaveHeader assigns Uniq to a new document. A document with
    // a positive id whose row is missing counts as existing here, so the item delete still runs
    // for it.
    const bool freshHeader = document.Uniq <= 0;
    // SaveHeader has already logged its own reason. This adds a second, general row through
    // LogSaveError.
    if (SaveHeader(document, false) == 0) {
        LogSaveError(document, "Doc head save error");
        return 0;
    }
    // Item failures go straight to environment_->Log, not through LogSaveError, so this row is
    // written even while a transaction is open.
    if (!SaveItems(document, freshHeader)) {
        LogMessage(4,
                   "I=" + std::to_string(document.ItemCount()) + ", Error: " + lastWriteMessage_);
        environment_->Log("(DocumentDAL.SaveDocument) Doc " + document.DocUniqId()
                              + " save error: Document items save error!",
                          document.UserOwnerId, 3, 3);
        return 0;
    }
    return document.Uniq;
}

// Tax rates are read for the document date. If they cannot be read, no row is written and the
// message names the date.
bool TDocumentDAL::SaveTaxes(const TDocument& document) {
    const auto rates = environment_->ReadTaxRates(document.DateDocument());
    if (!rates) {
        lastWriteMessage_ = "VAT rates of " + document.DateDocument().ToDateText() + " not read";
        LogMessage(4, "Error saving document taxes: " + lastWriteMessage_);
        return false;
    }
    // Both rates go through float before being widened to double. GetTax and the stored RATE_LO
    // and RATE_HI therefore use the single-precision value.
    const double lo = static_cast<float>(rates->Lo);
    const double hi = static_cast<float>(rates->Hi);
    // Three buckets are collected: rate 0, the low rate and the high rate. The tax-free base is
    // bound with 2, the taxed bases with 4, and the tax values as GetTax returned them.
    const auto none = document.GetTax(0);
    const auto low = document.GetTax(lo);
    const auto high = document.GetTax(hi);
    // Each header has one tax row with fixed low and high slots. A document whose items use a rate
    // other than 0, lo or hi has no slot for it here.
    auto query =
        NewQuery("SaveTaxes", connection_,
                 std::string(freshHeader_ ? "INSERT" : "REPLACE")
                     + " INTO doc_tax (HEADER_ID, RATE_LO, RATE_HI, BASE_NO, BASE_LO, "
                       "BASE_HI, TAX_LO, TAX_HI) VALUES (:H, :RLO, :RHI, :BNO, :BLO, :BHI, "
                       ":TLO, :THI)");
    query->SetParam("H", document.Uniq);
    query->SetParam("RLO", lo);
    query->SetParam("RHI", hi);
    BindMoneyRounded(*query, "BNO", none.TaxBase, 2);
    BindMoneyRounded(*query, "BLO", low.TaxBase, 4);
    BindMoneyRounded(*query, "BHI", high.TaxBase, 4);
    query->SetParam("TLO", low.TaxValue);
    query->SetParam("THI", high.TaxValue);
    if (!ExecQueryParam(query.get())) {
        lastWriteMessage_ = query->LastError();
        LogMessage(4, "Error saving document taxes: " + lastWriteMessage_);
        return false;
    }
    return true;
}

// Bound with 2 as the last argument, the four sums come from the document's material and service
// totals. As with SaveTaxes, freshHeader_ chooses INSERT or REPLACE.
bool TDocumentDAL::SaveStats(const TDocument& document) {
    auto query =
        NewQuery("SaveStats", connection_,
                 std::string(freshHeader_ ? "INSERT" : "REPLACE")
                     + " INTO doc_stats (HEADER_ID, PURCHASE_NOTAX_MATERIALS, "
                       "RETAIL_NOTAX_SERVICES, RETAIL_NOTAX_MATERIALS, RETAIL_TAX_MATERIALS) "
                       "VALUES (:H, :PM, :RS, :RM, :TM)");
    query->SetParam("H", document.Uniq);
    BindMoneyRounded(*query, "PM", document.ValuePurchaseMaterials(), 2);
    BindMoneyRounded(*query, "RS", document.ValueRetailServices(), 2);
    BindMoneyRounded(*query, "RM", document.ValueRetailMaterials(), 2);
    BindMoneyRounded(*query, "TM", document.ValueTaxMaterials(), 2);
    if (!ExecQueryParam(query.get())) {
        lastWriteMessage_ = query->LastError();
        LogMessage(4, "Error saving document stats: " + lastWriteMessage_);
        return false;
    }
    return true;
}

// The stored procedure makes the copy. The document then gets a visible VERSION param in memory
// with the newest version number; this method does not save that param.
bool TDocumentDAL::SaveVersion(TDocument& document) {
    LogMessage(2, "Saving document version: " + document.DocUniqId());
    auto query = NewQuery("SaveVersion", connection_, "CALL SaveDocVersion(:ID)");
    query->SetParam("ID", document.Uniq);
    if (!ExecQueryParam(query.get())) {
        return false;
    }
    // If GetVersion fails it returns 0, and the param is still added with 0.
    document.AddParam("VERSION", GetVersion(document.Uniq), "", 1, true);
    return true;
}

// COALESCE makes a header without versions return 0. A failed query also returns 0, so the two
// cases cannot be told apart.
int TDocumentDAL::GetVersion(int headerId) {
    auto query = NewQuery("GetVersion", connection_,
                          "SELECT COALESCE(MAX(VERSION), 0) AS V FROM ver_headers WHERE ID = :ID");
    query->SetParam("ID", headerId);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        return 0;
    }
    return static_cast<int>(query->AsInt64("V"));
}

// The items go first: their subquery finds ARC_ID through ver_headers, and deleting the headers
// first would leave those item rows with nothing to match.
bool TDocumentDAL::ClearVersions(int headerId) {
    auto items = NewQuery("ClearVersions", connection_,
                          "DELETE FROM ver_items WHERE ARC_ID IN (SELECT ARC_ID FROM ver_headers "
                          "WHERE ID = :ID)");
    items->SetParam("ID", headerId);
    auto headers = NewQuery("ClearVersions", connection_, "DELETE FROM ver_headers WHERE ID = :ID");
    headers->SetParam("ID", headerId);
    // The header delete runs only if the item delete succeeded.
    return ExecQueryParam(items.get()) && ExecQueryParam(headers.get());
}

// Writes only the print count. A failure is logged and not returned, so the caller cannot see it.
void TDocumentDAL::UpdatePrintCount(const TDocument& document) {
    auto query = NewQuery("UpdatePrintCount", connection_,
                          "UPDATE doc_headers SET PRINT_COUNT = :C WHERE ID = :ID");
    query->SetParam("C", document.PrintCount);
    query->SetParam("ID", document.Uniq);
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(UpdatePrintCount) " + query->LastError());
    }
}

// Writes only CATEGORY_ID and returns whether the statement ran.
bool TDocumentDAL::UpdateCategory(const TDocument& document) {
    auto query = NewQuery("UpdateCategory", connection_,
                          "UPDATE doc_headers SET CATEGORY_ID = :C WHERE ID = :ID");
    query->SetParam("C", document.Category);
    query->SetParam("ID", document.Uniq);
    return ExecQueryParam(query.get());
}

// Sets STATUS and LOCKED without checking the current status, so an already locked header is
// simply written again.
bool TDocumentDAL::Lock(int headerId) {
    auto query = NewQuery("Lock", connection_,
                          "UPDATE doc_headers SET STATUS = 5, LOCKED = \"1\" WHERE ID = :ID");
    query->SetParam("ID", headerId);
    return ExecQueryParam(query.get());
}

namespace {

/// Runs `prefix` + "(ids)" for every few hundred ids, so one statement stays short.
bool UpdateIdsInChunks(TDbConnection* connection, const char* name, const std::string& prefix,
                       const std::vector<int>& ids) {
    // For example, 1201 ids run as three statements of 500, 500 and 201. An empty list runs
    // nothing and returns true. The first failing chunk stops the run, and chunks before it stay
    // applied.
    constexpr std::size_t kChunk = 500;
    for (std::size_t start = 0; start < ids.size(); start += kChunk) {
        TSqlBuilder sql;
        std::string list;
        for (std::size_t i = start; i < std::min(ids.size(), start + kChunk); ++i)
            list += (list.empty() ? "" : ", ") + sql.Param(std::int64_t{ids[i]});
        sql.SetText(prefix + "(" + list + ")");
        auto query = NewQuery(name, connection);
        // The text and the parameters collected by the builder are put onto the new query before
        // it runs.
        sql.ApplyTo(*query);
        if (!ExecQueryParam(query.get()))
            return false;
    }
    return true;
}

} // namespace

// Applies the same STATUS and LOCKED values as the single-id Lock to many headers, in chunks.
bool TDocumentDAL::Lock(const std::vector<int>& headerIds) {
    return UpdateIdsInChunks(connection_, "Lock",
                             "UPDATE doc_headers SET STATUS = 5, LOCKED = \"1\" WHERE ID IN ",
                             headerIds);
}

// Sets the payment status by UNIQ in chunks. LOCKED is not touched, because the statement covers
// payments, not headers.
bool TDocumentDAL::LockPayments(const std::vector<int>& paymentIds) {
    return UpdateIdsInChunks(connection_, "LockPayment",
                             "UPDATE payments SET STATUS = 5 WHERE UNIQ IN ", paymentIds);
}

bool TDocumentDAL::LockPayment(int paymentId) {
    auto query =
        NewQuery("LockPayment", connection_, "UPDATE payments SET STATUS = 5 WHERE UNIQ = :ID");
    query->SetParam("ID", paymentId);
    return ExecQueryParam(query.get());
}

// A timeout of 0 makes GET_LOCK return at once instead of waiting. The claim counts only when GOT
// is 1, so a lock held elsewhere, an empty result or a failed query all return false.
bool TDocumentDAL::ClaimOrder(int headerId) {
    // A named lock, not a row lock: billing waits on the operator (payments), and a
    // transaction must not stay open that long. Named per database, so two shops on one
    // server never meet; the server drops it when a till's connection dies.
    auto query = NewQuery("ClaimOrder", connection_,
                          "SELECT GET_LOCK(CONCAT(DATABASE(), '.order.', :ID), 0) AS GOT");
    query->SetParam("ID", headerId);
    return ExecQueryParam(query.get()) && !query->Eof() && query->AsInt64("GOT") == 1;
}

// DONE is not read. Only a failed statement is logged, so releasing a lock this connection did not
// hold goes unreported.
void TDocumentDAL::ReleaseOrder(int headerId) {
    auto query = NewQuery("ReleaseOrder", connection_,
                          "SELECT RELEASE_LOCK(CONCAT(DATABASE(), '.order.', :ID)) AS DONE");
    query->SetParam("ID", headerId);
    if (!ExecQueryParam(query.get()))
        LogMessage(3, "The claim on order ID=" + std::to_string(headerId) + " was not released");
}

// FOR UPDATE locks the header row until the surrounding transaction ends. The EOR column is used
// when it is non-empty; otherwise the FURS_EOR_UNVERIFIED param is used. Returns nullopt when the
// query fails, and an empty string when there is no such header or neither value is set.
std::optional<std::string> TDocumentDAL::LockStoredEor(int headerId) {
    auto query = NewQuery("LockStoredEor", connection_,
                          "SELECT IFNULL(NULLIF(EOR, \"\"), (SELECT `VALUE` FROM doc_params "
                          "WHERE HEADER_ID = h.ID AND PARAM = \"FURS_EOR_UNVERIFIED\")) AS EOR "
                          "FROM doc_headers h WHERE ID = :ID FOR UPDATE");
    query->SetParam("ID", headerId);
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    return query->Eof() ? std::string() : query->AsText("EOR"); // NULL reads as ""
}

// LOCKED is derived from the new status in the same way as in WriteHeaderRow, so the two columns
// stay consistent.
bool TDocumentDAL::SetStatus(int headerId, int status) {
    auto query = NewQuery("SetStatus", connection_,
                          "UPDATE doc_headers SET STATUS = :S, LOCKED = :L WHERE ID = :ID");
    query->SetParam("S", status);
    query->SetParam("L", status == kDocStatusClosed ? "1" : "0");
    query->SetParam("ID", headerId);
    return ExecQueryParam(query.get());
}

// The header goes first, then each dependent table. The first failure stops the run, leaving the
// deletes already done. Version tables are not touched; DeleteArchive and ClearVersions handle
// those.
bool TDocumentDAL::DeleteDocument(const TDocument& document) {
    for (const char* sql :
         {"DELETE FROM doc_headers WHERE ID = :ID", "DELETE FROM doc_items WHERE HEADER_ID = :ID",
          "DELETE FROM doc_tax WHERE HEADER_ID = :ID",
          "DELETE FROM doc_params WHERE HEADER_ID = :ID",
          "DELETE FROM doc_stats WHERE HEADER_ID = :ID"}) {
        auto query = NewQuery("DeleteDocument", connection_, sql);
        query->SetParam("ID", document.Uniq);
        if (!ExecQueryParam(query.get())) {
            LogMessage(4, "(DeleteDocument) " + query->LastError());
            return false;
        }
    }
    return true;
}

// Deletes only the version headers. ver_items rows are not deleted here, unlike in ClearVersions.
bool TDocumentDAL::DeleteArchive(const TDocument& document) {
    auto query = NewQuery("DeleteArchive", connection_, "DELETE FROM ver_headers WHERE ID = :ID");
    query->SetParam("ID", document.Uniq);
    return ExecQueryParam(query.get());
}

// --- reading -------------------------------------------------------------------------------

std::unique_ptr<TDocument> TDocumentDAL::MapHeader(const TQuery& header) {
    // Maps the current row of any header query, live or from ver_headers, into a new document. The
    // document type comes from docTypes_ and the partner from the environment. The stored sums are
    // not read here; LoadWhere handles them.
    auto document = std::make_unique<TDocument>();
    document->Uniq = static_cast<int>(header.AsInt64("ID"));
    document->BusinessYear = header.AsText("BUSINESS_YEAR");
    document->SetDocType(docTypes_->Load(static_cast<int>(header.AsInt64("DOC_TYPE"))));
    document->SetDocId(static_cast<int>(header.AsInt64("DOC_ID")));
    auto partner = environment_->LoadPartner(static_cast<int>(header.AsInt64("PARTNER_ID")));
    // When the stored partner cannot be loaded, for example PARTNER_ID 0 written for a document
    // without a partner, defaultPartnerId_ is loaded instead.
    document->Partner = partner ? partner : environment_->LoadPartner(defaultPartnerId_);
    document->Status = static_cast<std::int16_t>(header.AsInt64("STATUS"));
    document->Link = header.AsText("LINK_TO_DOC");
    document->BankCall = header.AsText("BANK_CALL");
    document->Notes = header.AsText("NOTES");
    document->NotesEx = header.AsText("NOTES_EX");
    document->SetDateDocument(DateTimeOf(header, "DATE_ENTRY"));
    document->DateDelivery = DateTimeOf(header, "DATE_SENT");
    document->DateExpire = DateTimeOf(header, "DATE_EXPIRE");
    document->DatePayed = DateTimeOf(header, "DATE_PAYMENT");
    const auto docTime = DateTimeOf(header, "DOC_TIME");
    // A DOC_TIME before 1 January 2009 is replaced by the document date, so DateLastModify is
    // never earlier than that cutoff unless the document date is.
    document->DateLastModify =
        docTime < TDateTime::FromDate(2009, 1, 1) ? document->DateDocument() : docTime;
    document->UserOwnerId = header.AsText("USER_ENTRY");
    document->UserOwnerName = environment_->UserRealName(document->UserOwnerId);
    document->UserAssignedId = header.AsText("USER_ASSIGNED");
    document->PaymentMode = static_cast<int>(header.AsInt64("PAYMENT_ID"));
    // The payment description is read only when the query has that column, so queries without it
    // still map.
    if (header.FindColumn("PAYMENT_DESCRIPTION"))
        document->PaymentTypeDescription = header.AsText("PAYMENT_DESCRIPTION");
    document->EAN = header.AsText("EAN");
    document->Param1 = header.AsText("PARAM1");
    document->Param2 = header.AsText("PARAM2");
    document->Param3 = header.AsText("PARAM3");
    document->Param4 = header.AsText("PARAM4");
    document->Param5 = header.AsText("PARAM5");
    document->Param6 = header.AsText("PARAM6");
    document->ExtraTransport = MoneyOf(header, "EXTRA_TRANSPORT");
    document->ExtraCustoms = MoneyOf(header, "EXTRA_CUSTOMS");
    document->ExtraStock = MoneyOf(header, "EXTRA_STOCK");
    document->ExtraOther = MoneyOf(header, "EXTRA_OTHER");
    document->ExtraTransportNoTax = MoneyOf(header, "EXTRA_TRANSPORT_NOTAX");
    document->ExtraCustomsNoTax = MoneyOf(header, "EXTRA_CUSTOMS_NOTAX");
    document->ExtraStockNoTax = MoneyOf(header, "EXTRA_STOCK_NOTAX");
    document->ExtraOtherNoTax = MoneyOf(header, "EXTRA_OTHER_NOTAX");
    document->ExtraTransportTax = MoneyOf(header, "EXTRA_TRANSPORT_TAX");
    document->ExtraCustomsTax = MoneyOf(header, "EXTRA_CUSTOMS_TAX");
    document->ExtraStockTax = MoneyOf(header, "EXTRA_STOCK_TAX");
    document->ExtraOtherTax = MoneyOf(header, "EXTRA_OTHER_TAX");
    document->Discount1 = header.AsDouble("DISCOUNT_1");
    document->Discount2 = header.AsDouble("DISCOUNT_2");
    document->Discount3 = header.AsDouble("DISCOUNT_3");
    document->Discount4 = header.AsDouble("DISCOUNT_4");
    document->DiscountExtra = MoneyOf(header, "DISCOUNT_EXTRA");
    document->ValuePayed = MoneyOf(header, "SUM_PAYED");
    document->PrintCount = static_cast<int>(header.AsInt64("PRINT_COUNT"));
    document->Category = static_cast<int>(header.AsInt64("CATEGORY_ID"));
    document->ZOI = header.AsText("ZOI");
    document->EOR = header.AsText("EOR");
    document->FursId = header.AsText("FURS_ID");
    return document;
}

void TDocumentDAL::MapItems(TDocument& document, TQuery& items, std::optional<int> onlyHeader) {
    // Starts from First, so the cursor position on entry does not matter. With onlyHeader, one
    // query holding items of many headers can feed each document only its own rows.
    for (items.First(); !items.Eof(); items.Next()) {
        if (onlyHeader && items.AsInt64("HEADER_ID") != *onlyHeader)
            continue;
        TDocItem::TLoadedValues values;
        values.Index = static_cast<int>(items.AsInt64("IDX"));
        values.ProductId = static_cast<int>(items.AsInt64("PRODUCT_ID"));
        values.Description = items.AsText("DESCRIPTION");
        values.PricePurchaseNoTax = items.AsDouble("PRICE_PURCHASE_NOTAX");
        values.PricePurchaseNoTaxRebate = items.AsDouble("PRICE_PURCHASE_NOTAX_REBATE");
        values.PricePurchaseNoTaxRebateCost = items.AsDouble("PRICE_PURCHASE_NOTAX_REBATECOST");
        values.TaxIn = items.AsDouble("TAX_IN");
        values.PricePurchaseOriginal = items.AsDouble("PRICE_PURCHASE_ORIGINAL");
        values.PricePurchase = items.AsDouble("PRICE_PURCHASE");
        values.PriceRetail = items.AsDouble("PRICE_RETAIL");
        values.Tax = items.AsDouble("TAX");
        values.Qty = items.AsDouble("QTY");
        values.Discount = items.AsDouble("DISCOUNT");
        values.Rebate1 = items.AsDouble("REBATE1");
        values.Rebate2 = items.AsDouble("REBATE2");
        values.Rebate3 = items.AsDouble("REBATE3");
        // IS_SERVICE counts as true only for the text "1". The same flag is copied into the
        // product below.
        values.IsService = items.AsText("IS_SERVICE") == "1";
        values.SerialNumber = items.AsText("SERIAL_NUMBER");
        values.LotDate1 = DateTimeOf(items, "LOT_DATE1");
        values.LotDate2 = DateTimeOf(items, "LOT_DATE2");
        values.BillOfMaterials = static_cast<int>(items.AsInt64("BOM"));
        auto item = std::make_unique<TDocItem>(&document, values);
        // Rebate and the optional IS_NEW and FACTOR columns are set on the built item, not through
        // TLoadedValues. Queries that lack those columns leave the item's own values.
        item->Rebate = items.AsDouble("REBATE");
        if (items.FindColumn("IS_NEW")) {
            item->IsNew = items.AsText("IS_NEW") == "1";
        }
        if (items.FindColumn("FACTOR")) {
            item->Factor = items.AsDouble("FACTOR");
        }
        // Product details are filled only when the row has a product id and NAME is not null,
        // which means the product joined in the view. Otherwise item->Product is left as
        // constructed.
        if (values.ProductId > 0 && !items.IsNull("NAME")) {
            TDocItemProduct product;
            product.Id = values.ProductId;
            product.ManufacturerId = static_cast<int>(items.AsInt64("MANUFACTURER_ID"));
            product.PartnerId = static_cast<int>(items.AsInt64("PARTNER_ID"));
            product.TypeId = static_cast<int>(items.AsInt64("TYPE_ID"));
            product.TypeDescription = items.AsText("TYPE_DESCRIPTION");
            product.TypeParams = items.AsText("TYPE_PARAMS");
            product.ItemName = items.AsText("NAME");
            product.PartnerProdId = items.AsText("PARTNER_PROD_ID");
            product.EM = items.AsText("EM");
            product.EM2 = items.AsText("EM2");
            product.EAN = items.AsText("EAN");
            product.IsService = values.IsService;
            product.Weight = items.AsDouble("WEIGHT");
            product.X = items.AsDouble("X");
            product.Y = items.AsDouble("Y");
            product.Z = items.AsDouble("Z");
            // The product tax is the item's stored TAX, not a separate product column.
            product.Tax = values.Tax;
            item->Product = product;
        }
        // The document takes ownership of the item.
        document.AddSpecification(std::move(item));
    }
}

void TDocumentDAL::MapParams(TDocument& document, TQuery& params, std::optional<int> onlyHeader) {
    // Params are added in query order, which the load queries sort by IDX. Only "1" in IS_VISIBLE
    // counts as visible.
    for (params.First(); !params.Eof(); params.Next()) {
        if (onlyHeader && params.AsInt64("HEADER_ID") != *onlyHeader)
            continue;
        document.Params.emplace_back(static_cast<int>(params.AsInt64("IDX")),
                                     params.AsText("PARAM"), params.AsText("VALUE"),
                                     params.AsText("EXTRA"), params.AsText("IS_VISIBLE") == "1");
    }
}

// Only the first header row is used. Returns nullptr when the header query fails or finds nothing,
// and also when the item or param query fails, in which case the partly built document is
// discarded.
std::unique_ptr<TDocument> TDocumentDAL::LoadWhere(TQuery& headerQuery, bool items, bool params) {
    if (!ExecQueryParam(&headerQuery) || headerQuery.RowCount() == 0) {
        return nullptr;
    }
    headerQuery.First();
    auto document = MapHeader(headerQuery);
    // With items, the document values come from the item rows. Without them, the stored header
    // sums stand in, so header-only loads still carry totals.
    if (items) {
        auto itemQuery = NewQuery("LoadItems", connection_,
                                  "SELECT * FROM view_specifications WHERE HEADER_ID = :ID "
                                  "ORDER BY HEADER_ID, IDX");
        itemQuery->SetParam("ID", document->Uniq);
        if (!ExecQueryParam(itemQuery.get())) {
            return nullptr;
        }
        MapItems(*document, *itemQuery);
    } else {
        document->SetDocumentValues(MoneyOf(headerQuery, "SUM_PURCHASE_NOTAX").ToDouble(),
                                    MoneyOf(headerQuery, "SUM_PURCHASE").ToDouble(),
                                    MoneyOf(headerQuery, "SUM_RETAIL").ToDouble(),
                                    MoneyOf(headerQuery, "SUM_RETAIL").ToDouble(),
                                    MoneyOf(headerQuery, "SUM_RETAILTAX").ToDouble(),
                                    MoneyOf(headerQuery, "SUM_TAX").ToDouble());
    }
    if (params) {
        auto paramQuery = NewQuery("LoadParams", connection_,
                                   "SELECT * FROM doc_params WHERE HEADER_ID = :ID ORDER BY "
                                   "HEADER_ID, IDX");
        paramQuery->SetParam("ID", document->Uniq);
        if (!ExecQueryParam(paramQuery.get())) {
            return nullptr;
        }
        MapParams(*document, *paramQuery);
    }
    // Runs in both branches, so totals are recomputed after either the item rows or the stored
    // sums are loaded.
    document->RecalcDocValues();
    return document;
}

std::unique_ptr<TDocument> TDocumentDAL::LoadDocument(int year, int type, int number) {
    // Loads the header, items and params of one document found by year, type and number.
    return LoadHeaderNumber(year, type, number, true, true);
}

std::unique_ptr<TDocument> TDocumentDAL::LoadHeaderNumber(int year, int type, int number,
                                                          bool items, bool params) {
    // The year is bound as text, as BusinessYear is stored. There is no ORDER BY, so if several
    // rows match, the first one returned is used.
    auto query = NewQuery(
        "LoadDocument", connection_,
        HeaderSelect() + " WHERE h.BUSINESS_YEAR = :Y AND h.DOC_TYPE = :T AND h.DOC_ID = :N");
    query->SetParam("Y", std::to_string(year));
    query->SetParam("T", type);
    query->SetParam("N", number);
    return LoadWhere(*query, items, params);
}

std::unique_ptr<TDocument> TDocumentDAL::LoadById(int headerId, bool items, bool params) {
    // Same select as the number lookup, keyed by the header id.
    auto query = NewQuery("LoadDocument", connection_, HeaderSelect() + " WHERE h.ID = :ID");
    query->SetParam("ID", headerId);
    return LoadWhere(*query, items, params);
}

std::unique_ptr<TDocument> TDocumentDAL::LoadDocument(int headerId) {
    // Loads the header, items and params of the document with this id.
    return LoadById(headerId, true, true);
}

std::unique_ptr<TDocument> TDocumentDAL::LoadDocumentInternal(int headerId) {
    // Loads items but not params.
    return LoadById(headerId, true, false);
}

std::unique_ptr<TDocument> TDocumentDAL::LoadDocument(const std::string& documentNumber) {
    // The stored fields are formatted into year-type-number text, with the type padded to at least
    // 2 digits and the number to at least 5. Year 2024, type 3, id 42 becomes "2024-03-00042", and
    // a type of 123 stays "123". Only exact text matches, so "2024-3-42" finds nothing.
    auto query =
        NewQuery("LoadDocument", connection_,
                 HeaderSelect()
                     + " WHERE CONCAT(h.BUSINESS_YEAR, \"-\", LPAD(h.DOC_TYPE, GREATEST(2, "
                       "CHAR_LENGTH(h.DOC_TYPE)), \"0\"), \"-\", LPAD(h.DOC_ID, GREATEST(5, "
                       "CHAR_LENGTH(h.DOC_ID)), \"0\")) = :NUMBER");
    query->SetParam("NUMBER", documentNumber);
    return LoadWhere(*query, true, true);
}

std::unique_ptr<TDocument> TDocumentDAL::LoadDocument(int type, const std::string& link) {
    // When several headers of this type share the link, the one with the lowest ID is loaded.
    auto query = NewQuery("LoadDocument", connection_,
                          HeaderSelect()
                              + " WHERE h.DOC_TYPE = :T AND h.LINK_TO_DOC = :LINK ORDER BY h.ID "
                                "LIMIT 1");
    query->SetParam("T", type);
    query->SetParam("LINK", link);
    return LoadWhere(*query, true, true);
}

std::unique_ptr<TDocument> TDocumentDAL::LoadDocumentCall(const std::string& reference) {
    // Matches on the bank call reference, lowest ID first, and loads items and params.
    auto query = NewQuery("LoadDocumentCall", connection_,
                          HeaderSelect() + " WHERE h.BANK_CALL = :REF ORDER BY h.ID LIMIT 1");
    query->SetParam("REF", reference);
    return LoadWhere(*query, true, true);
}

std::unique_ptr<TDocument> TDocumentDAL::LoadDocumentHeaderCall(const std::string& reference) {
    // Same lookup as LoadDocumentCall, but without items, so the totals come from the stored sums.
    auto query = NewQuery("LoadDocumentCall", connection_,
                          HeaderSelect() + " WHERE h.BANK_CALL = :REF ORDER BY h.ID LIMIT 1");
    query->SetParam("REF", reference);
    return LoadWhere(*query, false, true);
}

std::unique_ptr<TDocument> TDocumentDAL::LoadHeader(int headerId, bool withParams) {
    // Loads the header without items; params only on request.
    return LoadById(headerId, false, withParams);
}

std::unique_ptr<TDocument> TDocumentDAL::LoadHeader(int year, int type, int number,
                                                    bool withParams) {
    // Like LoadHeader by id, but found by year, type and number.
    return LoadHeaderNumber(year, type, number, false, withParams);
}

std::unique_ptr<TDocument> TDocumentDAL::LoadVersion(int headerId, int version) {
    // Looks up one stored version of a header by its version number.
    auto query = NewQuery("LoadVersion", connection_,
                          "SELECT * FROM ver_headers WHERE ID = :ID AND VERSION = :V");
    query->SetParam("ID", headerId);
    query->SetParam("V", version);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        return nullptr;
    }
    query->First();
    auto document = MapHeader(*query);
    auto items = NewQuery("LoadVersion", connection_,
                          "SELECT * FROM view_specifications_ver WHERE ARC_ID = :ARC ORDER BY "
                          "ARC_ID, IDX");
    // Version items are found through ARC_ID from the version header row, not through the header
    // id. Params are not loaded for versions.
    items->SetParam("ARC", query->AsInt64("ARC_ID"));
    if (!ExecQueryParam(items.get())) {
        return nullptr;
    }
    MapItems(*document, *items);
    // Version records which stored copy this document came from. It is set after MapItems and
    // before the totals are recomputed.
    document->Version = version;
    document->RecalcDocValues();
    return document;
}

// --- numbers and years ---------------------------------------------------------------------

int TDocumentDAL::GetDocMax(int year, int type) {
    // Returns 0 for a year and type with no documents, and -1 on failure with the reason in
    // lastWriteMessage_, which SaveHeader reports. The read takes no lock; SaveHeader's retry loop
    // handles races.
    auto query = NewQuery("GetDocMax", connection_,
                          "SELECT COALESCE(MAX(DOC_ID), 0) AS M FROM doc_headers WHERE "
                          "BUSINESS_YEAR = :Y AND DOC_TYPE = :T");
    query->SetParam("Y", std::to_string(year));
    query->SetParam("T", type);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        lastWriteMessage_ = query->LastError();
        return -1;
    }
    return static_cast<int>(query->AsInt64("M"));
}

// A failed query yields an empty list, the same as a database with no documents.
std::vector<std::string> TDocumentDAL::GetBusinessYears() {
    std::vector<std::string> years;
    auto query =
        NewQuery("GetBusinessYears", connection_,
                 "SELECT DISTINCT BUSINESS_YEAR FROM doc_headers ORDER BY BUSINESS_YEAR DESC");
    if (ExecQueryParam(query.get())) {
        for (query->First(); !query->Eof(); query->Next()) {
            years.push_back(query->AsText(std::size_t{0}));
        }
    }
    return years;
}

// Same as GetBusinessYears, but read from arc_headers.
std::vector<std::string> TDocumentDAL::GetBusinessYearsArc() {
    std::vector<std::string> years;
    auto query =
        NewQuery("GetBusinessYearsArc", connection_,
                 "SELECT DISTINCT BUSINESS_YEAR FROM arc_headers ORDER BY BUSINESS_YEAR DESC");
    if (ExecQueryParam(query.get())) {
        for (query->First(); !query->Eof(); query->Next()) {
            years.push_back(query->AsText(std::size_t{0}));
        }
    }
    return years;
}

// A failed query returns false, the same as a year that is not archived.
bool TDocumentDAL::IsArchivedYear(int year) {
    auto query = NewQuery("GetIsArchivedYear", connection_,
                          "SELECT 1 FROM arc_headers WHERE BUSINESS_YEAR = :Y LIMIT 1");
    query->SetParam("Y", std::to_string(year));
    return ExecQueryParam(query.get()) && query->RowCount() > 0;
}

// Takes the latest entry date of this type across all years. A failed query returns a default
// TDateTime.
TDateTime TDocumentDAL::GetLastDocDate(int type) {
    auto query = NewQuery("GetLastDocDate", connection_,
                          "SELECT MAX(DATE_ENTRY) AS D FROM doc_headers WHERE DOC_TYPE = :T");
    query->SetParam("T", type);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        return {};
    }
    return DateTimeOf(*query, "D");
}

// --- lists ---------------------------------------------------------------------------------

std::unique_ptr<TQuery> TDocumentDAL::GetDocTemplate(const std::string& tag,
                                                     const std::string& parameter) {
    // The LEFT JOIN keeps template rows whose product is missing, with PRODUCT_NAME null.
    std::string sql = "SELECT t.TAG, t.IDX, t.PRODUCT_ID, t.QTY, t.FACTOR, t.PARAMS, t.COMMENT, "
                      "p.NAME AS PRODUCT_NAME FROM doc_template t "
                      "LEFT JOIN products p ON p.ID = t.PRODUCT_ID WHERE t.TAG = :TAG";
    // The parameter is a substring match. Characters such as % or _ inside it act as LIKE
    // wildcards.
    if (!parameter.empty()) {
        sql += " AND t.PARAMS LIKE CONCAT(\"%\", :PARAM, \"%\")";
    }
    auto query = NewQuery("GetDocTemplate", connection_, sql + " ORDER BY t.IDX");
    query->SetParam("TAG", tag);
    if (!parameter.empty()) {
        query->SetParam("PARAM", parameter);
    }
    if (!ExecQueryParam(query.get())) {
        return nullptr;
    }
    return query;
}

std::unique_ptr<TQuery> TDocumentDAL::View(const TListConditions& conditions, bool limit,
                                           int page) {
    // Runs the list with no search text, so only the conditions narrow it.
    return View(std::string(), conditions, limit, page);
}

std::unique_ptr<TQuery> TDocumentDAL::View(const std::string& searchText,
                                           const TListConditions& conditions, bool limit,
                                           int page) {
    // Quote characters are dropped from the search text before it is classified and bound.
    std::string text;
    for (char c : searchText) {
        if (c != '"' && c != '\'') {
            text += c;
        }
    }
    std::vector<std::string> groups;
    if (!text.empty()) {
        std::vector<std::string> alternatives;
        // The first matching kind wins: date, then document number, then plain digits, then free
        // text. "2024-03-12" is searched as a date even though it also fits the document-number
        // form, "2024-03-00042" as a number, and "42" as digits.
        if (const auto date = SearchDate(text)) {
            alternatives = {"CAST(DATE_ENTRY AS DATE) = :DAY", "CAST(DATE_SENT AS DATE) = :DAY",
                            "CAST(DATE_EXPIRE AS DATE) = :DAY"};
        } else if (IsDocumentNumber(text)) {
            alternatives = {"DOC_UNIQ LIKE :S", "DOC_UNIQ_SHORT LIKE :S", "LINK_TO_DOC LIKE :S"};
        } else if (IsDigits(text)) {
            alternatives = {"CAST(ID AS CHAR) LIKE :S", "BUSINESS_YEAR LIKE :S",
                            "CAST(DOC_ID AS CHAR) LIKE :S", "CAST(DOC_TYPE AS CHAR) LIKE :S",
                            "LINK_TO_DOC LIKE :S"};
        } else {
            alternatives.push_back("LINK_TO_DOC LIKE :S");
            // Text made only of digits and dashes, such as "24-3", also searches both
            // document-number columns. All-digit text never reaches this branch.
            if (text.find_first_not_of("1234567890-") == std::string::npos) {
                alternatives.push_back("DOC_UNIQ LIKE :S");
                alternatives.push_back("DOC_UNIQ_SHORT LIKE :S");
            }
            alternatives.push_back("DESCRIPTION LIKE :S");
            // The type column is searched only for these three exact one-character texts.
            if (text == "O" || text == "I" || text == "-") {
                alternatives.push_back("DOCTYPE LIKE :S");
            }
            for (const char* column : {"NAME", "EMAIL", "FURS_ID", "USER_ENTRY"}) {
                alternatives.push_back(std::string(column) + " LIKE :S");
            }
            // In large-list mode these columns are not searched.
            if (!isLargeList_) {
                for (const char* column :
                     {"DOC_PARAM1", "DOC_PARAM2", "DOC_PARAM3", "DOC_PARAM4", "DOC_PARAM5",
                      "DOC_PARAM6", "CATEGORY_NAME", "USER_ASSIGNED", "status_description"}) {
                    alternatives.push_back(std::string(column) + " LIKE :S");
                }
                // Read on every call, unlike isLargeList_, so changing this variable takes effect
                // on the next search.
                if (environment_->GetVariable("DOC_SEARCHPARAMS") == "1") {
                    for (int i = 1; i <= 6; ++i) {
                        alternatives.push_back("PARTNER_PARAM" + std::to_string(i) + " LIKE :S");
                    }
                }
            }
            alternatives.push_back("DOC_NOTES_EX LIKE :S");
        }
        // The item description search is added for every kind of text, including dates. That is
        // why :S is bound whenever the text is not empty.
        alternatives.push_back("ID IN (SELECT HEADER_ID FROM doc_items WHERE DESCRIPTION LIKE :S)");
        // All alternatives form one OR group, which is then combined by And with the list
        // conditions.
        groups.push_back("(" + JoinConditions(false, alternatives, "or") + ")");
    }
    TSqlBuilder sql;
    // If the conditions cannot be converted, no query runs and nullptr is returned.
    const auto narrowed = sql.Conditions(conditions, TDocColumn::All());
    if (!narrowed) {
        return nullptr;
    }
    groups.insert(groups.end(), narrowed->begin(), narrowed->end());
    // Newest documents come first. A limit clause for the page is added only when limit is set.
    sql.SetText(
        "SELECT *, 1 AS SELECTED FROM " + HeaderSource() + JoinConditions(true, groups, "And")
        + " ORDER BY DOC_DATE_ENTRY DESC, DOC_TIME DESC" + (limit ? LimitClause(page) : ""));
    auto query = NewQuery("ViewDocuments", connection_);
    sql.ApplyTo(*query);
    // :S and :DAY are bound straight onto the query after the builder's values. SearchDate runs
    // again here to get the :DAY value.
    if (!text.empty()) {
        query->SetParam("S", "%" + text + "%");
        if (const auto date = SearchDate(text)) {
            query->SetParam("DAY", *date);
        }
    }
    if (!ExecQueryParam(query.get())) {
        return nullptr;
    }
    return query;
}

// Uses the same source and conditions as View but no search text, so with a search active the
// count can differ from the listed rows. Returns -1 on any failure.
std::int64_t TDocumentDAL::GetDocumentCount(const TListConditions& conditions) {
    TSqlBuilder sql;
    const auto narrowed = sql.Conditions(conditions, TDocColumn::All());
    if (!narrowed) {
        return -1;
    }
    sql.SetText("SELECT COUNT(*) AS C FROM " + HeaderSource()
                + JoinConditions(true, *narrowed, "And"));
    auto query = NewQuery("GetDocumentCount", connection_);
    sql.ApplyTo(*query);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        return -1;
    }
    return query->AsInt64("C");
}

std::unique_ptr<TQuery> TDocumentDAL::ViewExpiredDocuments(int partnerId, int headerId,
                                                           bool onlyExpired) {
    // Always reads view_headers, whatever isLargeList_ says. Only rows whose PROPERTIES contain
    // PAYMENT and whose STATUS is 1 are included, and SUM_UNPAYED is what is left to pay.
    std::string sql = "SELECT *, SUM_RETAILTAX - SUM_PAYED AS SUM_UNPAYED FROM view_headers WHERE "
                      "PROPERTIES LIKE \"%PAYMENT%\" AND STATUS = 1";
    // A partner or header id of 0 or less means no filter on that column.
    if (partnerId > 0) {
        sql += " AND PARTNER_ID = :P";
    }
    if (headerId > 0) {
        sql += " AND ID = :H";
    }
    // With onlyExpired, only rows past DATE_EXPIRE that are not fully paid remain.
    if (onlyExpired) {
        sql += " AND DATE_EXPIRE < NOW() AND SUM_PAYED < SUM_RETAILTAX AND STATUS < 4";
    }
    sql += " GROUP BY ID ORDER BY DATE_ENTRY, ID" + SqlLimitClause();
    auto query = NewQuery("ViewExpiredDocuments", connection_, sql);
    if (partnerId > 0) {
        query->SetParam("P", partnerId);
    }
    if (headerId > 0) {
        query->SetParam("H", headerId);
    }
    if (!ExecQueryParam(query.get())) {
        return nullptr;
    }
    return query;
}

// Looks for another header of the same type with the same link, leaving out the document itself by
// ID. A failed query returns false, the same as no duplicate.
bool TDocumentDAL::HasLinkDuplicate(const TDocument& document) {
    auto query = NewQuery("CheckDocHasDuplicates", connection_,
                          "SELECT 1 FROM doc_headers WHERE DOC_TYPE = :T AND LINK_TO_DOC = :L "
                          "AND ID <> :ID LIMIT 1");
    query->SetParam("T", document.DocTypeId());
    query->SetParam("L", document.Link);
    query->SetParam("ID", document.Uniq);
    return ExecQueryParam(query.get()) && query->RowCount() > 0;
}

// The flag chooses which stored procedure runs, and the year is passed as text. Failures are
// logged and return false.
bool TDocumentDAL::ArchiveYear(int year, bool archive) {
    auto query = NewQuery("Archive", connection_,
                          archive ? "CALL ArchiveYear(:Y)" : "CALL DearchiveYear(:Y)");
    query->SetParam("Y", std::to_string(year));
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(Archive) " + query->LastError());
        return false;
    }
    return true;
}

} // namespace vesk
