/*
 * Runs the SQL behind the till journal, the order sources and their counter history on one
 * borrowed connection. Each method builds its statement, binds every value by name and turns a
 * failed or empty read into none, null, 0 or false. Journal inserts take their id and book number
 * from the current maxima and retry on duplicate keys or deadlocks, because several tills write
 * the same table. A named server lock, taken with AcquireCloseLock and given back with
 * ReleaseCloseLock on the same connection, keeps daily closes one at a time. Counter changes pair
 * an update with a history insert in one transaction.
 */
#include "journal/TPosDAL.h"

#include "data/ExecQuery.h"
#include "data/InsertWithNextId.h"
#include "data/QueryDataset.h"
#include "data/QueryValues.h"
#include "data/TDbConnection.h"
#include "data/TTransaction.h"
#include "log/Log.h"

#include <cstdint>
#include <string_view>

namespace vesk {
namespace {

/// How long a close waits for another till's close to finish.
constexpr int kCloseLockSeconds = 30;

/// How often a row is inserted again after another till took its id or book number.
constexpr int kInsertAttempts = 50;

// kLogColumns and kLogValues list the same 23 columns in the same order, and BindLogRow and
// LogRowOf name each of them, so a new column must be added in all four places. USER is
// back-quoted so that the server reads it as the column and not the function.
constexpr const char* kLogColumns =
    "ID, BOOK_TYPE, BOOK_ID, WORKSTATION_ID, DATE_ENTRY, `USER`, VALUE_TOTAL, VALUE_CASH, "
    "VALUE_CARDS, VALUE_CASH_OUT, TOTAL_BASE_NONE, TOTAL_BASE_LO, TOTAL_BASE_HI, TOTAL_TAX_LO, "
    "TOTAL_TAX_HI, MIN_DOC, MAX_DOC, MIN_DOC_FURS, MAX_DOC_FURS, NOTES, INPUT_CASH, "
    "INPUT_CARDS, INPUT_OTHER";

constexpr const char* kLogValues =
    ":ID, :BOOK_TYPE, :BOOK_ID, :WORKSTATION_ID, :DATE_ENTRY, :USER, :VALUE_TOTAL, "
    ":VALUE_CASH, :VALUE_CARDS, :VALUE_CASH_OUT, :TOTAL_BASE_NONE, :TOTAL_BASE_LO, "
    ":TOTAL_BASE_HI, :TOTAL_TAX_LO, :TOTAL_TAX_HI, :MIN_DOC, :MAX_DOC, :MIN_DOC_FURS, "
    ":MAX_DOC_FURS, :NOTES, :INPUT_CASH, :INPUT_CARDS, :INPUT_OTHER";

constexpr const char* kSourceColumns =
    "ID, DESCRIPTION, X, Y, WIDTH, HEIGHT, COLOR, DEFAULT_USER, PARAMS, COUNTER";

// Binds every stored field under the placeholder names of kLogValues, with money and dates going
// through BindMoney and BindDateTime. DocMinId, DocMaxId, the close period, CalcLog, Payments and
// FinishError have no column and are not bound.
void BindLogRow(TQuery& query, const TPosLog& row) {
    query.SetParam("ID", row.Id);
    query.SetParam("BOOK_TYPE", row.BookType);
    query.SetParam("BOOK_ID", row.BookId);
    query.SetParam("WORKSTATION_ID", row.WorkStationId);
    BindDateTime(query, "DATE_ENTRY", row.EntryDate);
    query.SetParam("USER", row.UserName);
    BindMoney(query, "VALUE_TOTAL", row.Total);
    BindMoney(query, "VALUE_CASH", row.TotalCash);
    BindMoney(query, "VALUE_CARDS", row.TotalCards);
    BindMoney(query, "VALUE_CASH_OUT", row.TotalCashOut);
    BindMoney(query, "TOTAL_BASE_NONE", row.BaseNone);
    BindMoney(query, "TOTAL_BASE_LO", row.BaseLo);
    BindMoney(query, "TOTAL_BASE_HI", row.BaseHi);
    BindMoney(query, "TOTAL_TAX_LO", row.TaxLo);
    BindMoney(query, "TOTAL_TAX_HI", row.TaxHi);
    query.SetParam("MIN_DOC", row.DocMinUniq);
    query.SetParam("MAX_DOC", row.DocMaxUniq);
    query.SetParam("MIN_DOC_FURS", row.DocMinFursUniq);
    query.SetParam("MAX_DOC_FURS", row.DocMaxFursUniq);
    query.SetParam("NOTES", row.Notes);
    BindMoney(query, "INPUT_CASH", row.InputCash);
    BindMoney(query, "INPUT_CARDS", row.InputCards);
    BindMoney(query, "INPUT_OTHER", row.InputOther);
}

// Reverses BindLogRow for a row read with kLogColumns. Integer columns are read as 64-bit values
// and narrowed to int. Fields without a column keep their defaults.
TPosLog LogRowOf(const TQuery& query) {
    TPosLog row;
    row.Id = static_cast<int>(query.AsInt64("ID"));
    row.BookType = query.AsText("BOOK_TYPE");
    row.BookId = static_cast<int>(query.AsInt64("BOOK_ID"));
    row.WorkStationId = static_cast<int>(query.AsInt64("WORKSTATION_ID"));
    row.EntryDate = DateTimeOf(query, "DATE_ENTRY");
    row.UserName = query.AsText("USER");
    row.Total = MoneyOf(query, "VALUE_TOTAL");
    row.TotalCash = MoneyOf(query, "VALUE_CASH");
    row.TotalCards = MoneyOf(query, "VALUE_CARDS");
    row.TotalCashOut = MoneyOf(query, "VALUE_CASH_OUT");
    row.BaseNone = MoneyOf(query, "TOTAL_BASE_NONE");
    row.BaseLo = MoneyOf(query, "TOTAL_BASE_LO");
    row.BaseHi = MoneyOf(query, "TOTAL_BASE_HI");
    row.TaxLo = MoneyOf(query, "TOTAL_TAX_LO");
    row.TaxHi = MoneyOf(query, "TOTAL_TAX_HI");
    row.DocMinUniq = query.AsText("MIN_DOC");
    row.DocMaxUniq = query.AsText("MAX_DOC");
    row.DocMinFursUniq = query.AsText("MIN_DOC_FURS");
    row.DocMaxFursUniq = query.AsText("MAX_DOC_FURS");
    row.Notes = query.AsText("NOTES");
    row.InputCash = MoneyOf(query, "INPUT_CASH");
    row.InputCards = MoneyOf(query, "INPUT_CARDS");
    row.InputOther = MoneyOf(query, "INPUT_OTHER");
    return row;
}

// Null when execution failed; otherwise the result is copied into a dataset. The five names cover
// the id and counter columns of pos_log, pos_sources and the join in ViewSourcesAndDocs.
std::unique_ptr<TDataset> OpenDataset(TQuery& query) {
    if (!ExecQueryParam(&query))
        return nullptr;
    return QueryToDataset(query, {"ID", "BOOK_ID", "WORKSTATION_ID", "COUNTER", "DOC_ID_HEADER"});
}

// Id is the largest journal id over the whole table. BookId is the largest book number of one book
// type and station.
struct TLargestIds {
    std::int64_t Id = 0;
    int BookId = 0;
};

/// The largest journal id and the largest book number of the book type and station, in one
/// round trip.
std::optional<TLargestIds> LargestIds(TDbConnection& connection, const std::string& bookType,
                                      int workstationId) {
    // Two scalar subqueries read both maxima in one statement. COALESCE turns an empty table or
    // group into 0, so the very first row gets id 1 and book number 1.
    auto query = NewQuery("GetMaxPosLogIds", &connection,
                          "SELECT (SELECT COALESCE(MAX(ID), 0) FROM pos_log) AS I, (SELECT "
                          "COALESCE(MAX(BOOK_ID), 0) FROM pos_log WHERE BOOK_TYPE = :T AND "
                          "WORKSTATION_ID = :W) AS B");
    query->SetParam("T", bookType);
    query->SetParam("W", workstationId);
    if (!ExecQueryParam(query.get()) || query->Eof())
        return std::nullopt;
    return TLargestIds{query->AsInt64("I"), static_cast<int>(query->AsInt64("B"))};
}

} // namespace

TPosDAL::TPosDAL(TDbConnection& connection)
    : connection_(connection) {}

std::optional<TPosLog> TPosDAL::Load(int id) {
    auto query = NewQuery("LoadPosLog", &connection_,
                          std::string("SELECT ") + kLogColumns + " FROM pos_log WHERE ID = :ID");
    query->SetParam("ID", id);
    if (!ExecQueryParam(query.get()) || query->Eof())
        return std::nullopt;
    return LogRowOf(*query);
}

int TPosDAL::Insert(TPosLog& row, std::string& error) {
    // Taken once, before the loop overwrites BookId. A row that arrived without a book number
    // therefore gets a fresh one on every attempt, while a positive number given by the caller is
    // kept on every attempt.
    const bool drawBook = row.BookId < 1;
    auto query = NewQuery("SaveToPosLog", &connection_,
                          std::string("INSERT INTO pos_log (") + kLogColumns + ") VALUES ("
                              + kLogValues + ")");
    // Each attempt reads the maxima again, so ids taken meanwhile by another till are stepped
    // past. Example: with largest id 41 and largest book number 7 for this type and station, the
    // row is tried as id 42, book 8. If another till stored 42 first, the next attempt reads 42
    // and tries 43.
    for (int attempt = 0; attempt < kInsertAttempts; ++attempt) {
        const auto largest = LargestIds(connection_, row.BookType, row.WorkStationId);
        if (!largest) {
            error = "the largest journal id and book number could not be read";
            return 0;
        }
        row.Id = static_cast<int>(largest->Id + 1);
        if (drawBook)
            row.BookId = largest->BookId + 1;
        // Id and BookId change between attempts, so the old bindings are cleared and the row is
        // bound afresh.
        query->ClearParams();
        BindLogRow(*query, row);
        const bool ran = ExecQueryParam(query.get());
        switch (InsertOutcomeOf(ran, *query)) {
        case TInsertOutcome::Inserted:
            return row.Id;
        case TInsertOutcome::DuplicateKey:
            // Another till took the id or the book number: draw both again.
            LogMessage(2, "Journal id " + std::to_string(row.Id) + " taken, drawing again");
            if (!drawBook) {
                // A fixed book number clashing with another row cannot be mended by drawing.
                if (query->LastError().find("ux_pos_log_book") != std::string::npos) {
                    error = query->LastError();
                    return 0;
                }
            }
            continue;
        case TInsertOutcome::Failed:
            // Two tills inserting next to each other's new key may deadlock; outside a
            // transaction only this statement was undone, so it is simply drawn again.
            if (query->LastErrorKind() == TDbErrorKind::Deadlock
                && connection_.TransactionDepth() == 0) {
                LogMessage(2, "Journal insert deadlocked, drawing again");
                continue;
            }
            // Any other failure ends the insert with the server's message. This includes a
            // deadlock inside an open transaction, which is left to the caller.
            error = query->LastError();
            return 0;
        }
    }
    // Reached only after kInsertAttempts tries that all ended in duplicates or retried deadlocks.
    // Here, as on every failure return, row.Id and row.BookId hold the last values drawn, not
    // stored ones.
    error = "every journal id drawn was taken by another till";
    return 0;
}

// SELECT * returns the whole stored row for the printout, not only the columns of kLogColumns.
std::unique_ptr<TDataset> TPosDAL::GetPosLog(int id) {
    auto query = NewQuery("GetPosLog", &connection_, "SELECT * FROM pos_log WHERE ID = :ID");
    query->SetParam("ID", id);
    return OpenDataset(*query);
}

std::unique_ptr<TDataset> TPosDAL::View(const std::string& text, int workstationId) {
    // WHERE 1 = 1 lets each optional filter be appended with AND. INSTR is a plain substring
    // search, so % or _ in the text match literally. NULL notes or user count as empty. The :TEXT
    // placeholder appears twice and is bound once by name.
    std::string sql = "SELECT * FROM pos_log WHERE 1 = 1";
    if (!text.empty())
        sql += " AND (INSTR(COALESCE(NOTES, ''), :TEXT) > 0 OR INSTR(COALESCE(`USER`, ''), "
               ":TEXT) > 0)";
    // Zero or a negative id means every station.
    if (workstationId > 0)
        sql += " AND WORKSTATION_ID = :W";
    sql += " ORDER BY ID DESC LIMIT 200";
    auto query = NewQuery("ViewPosLog", &connection_, sql);
    if (!text.empty())
        query->SetParam("TEXT", text);
    if (workstationId > 0)
        query->SetParam("W", workstationId);
    return OpenDataset(*query);
}

std::optional<Money> TPosDAL::SumStatus(bool wholeTotal, const std::string& user,
                                        std::optional<TDateTime> before, int workstationId) {
    // Only one of two fixed column names is spliced into the SQL; every value from the caller is
    // bound. Each row adds its cash (or total) minus VALUE_CASH_OUT. Example: a row of 100 cash
    // with 30 taken out adds 70, and a negative cash-out raises the sum. COALESCE gives 0 when no
    // row matches, so none means the read failed.
    std::string sql = std::string("SELECT COALESCE(SUM(")
                      + (wholeTotal ? "VALUE_TOTAL" : "VALUE_CASH")
                      + " - VALUE_CASH_OUT), 0) AS STATUS FROM pos_log WHERE 1 = 1";
    if (!user.empty())
        sql += " AND `USER` = :USER";
    // The bound is exclusive: a row entered at exactly `before` is left out.
    if (before)
        sql += " AND DATE_ENTRY < :BEFORE";
    if (workstationId > 0)
        sql += " AND WORKSTATION_ID = :W";
    auto query = NewQuery("GetPosStatus", &connection_, sql);
    if (!user.empty())
        query->SetParam("USER", user);
    if (before)
        BindDateTime(*query, "BEFORE", *before);
    if (workstationId > 0)
        query->SetParam("W", workstationId);
    if (!ExecQueryParam(query.get()) || query->Eof())
        return std::nullopt;
    return MoneyOf(*query, "STATUS");
}

std::optional<TDateTime> TPosDAL::LastCloseDate(const std::string& user, int workstationId) {
    // Only rows with a nonzero total count as closes.
    std::string sql = "SELECT MAX(DATE_ENTRY) AS LAST_CLOSE FROM pos_log WHERE VALUE_TOTAL <> 0";
    if (!user.empty())
        sql += " AND `USER` = :USER";
    // Rows of station 0 are also matched for any station filter.
    if (workstationId > 0)
        sql += " AND (WORKSTATION_ID = :W OR WORKSTATION_ID = 0)";
    auto query = NewQuery("GetLastClosingDate", &connection_, sql);
    if (!user.empty())
        query->SetParam("USER", user);
    if (workstationId > 0)
        query->SetParam("W", workstationId);
    // MAX over no rows still yields one row, holding NULL, so a station without closes does not
    // return none.
    if (!ExecQueryParam(query.get()) || query->Eof())
        return std::nullopt;
    return DateTimeOf(*query, "LAST_CLOSE");
}

bool TPosDAL::SumCloses(TDateTime from, TDateTime to, TCloseReport& report) {
    // One aggregate row holds the number of closes and the sum of each booked figure, each
    // defaulted to 0. BETWEEN includes both ends, so a close entered exactly at `to` is counted.
    auto query =
        NewQuery("SumCloses", &connection_,
                 "SELECT COUNT(*) AS CLOSES, COALESCE(SUM(VALUE_TOTAL), 0) AS T, "
                 "COALESCE(SUM(VALUE_CASH), 0) AS C, COALESCE(SUM(VALUE_CARDS), 0) AS K, "
                 "COALESCE(SUM(VALUE_CASH_OUT), 0) AS O, COALESCE(SUM(TOTAL_BASE_NONE), 0) AS BN, "
                 "COALESCE(SUM(TOTAL_BASE_LO), 0) AS BL, COALESCE(SUM(TOTAL_BASE_HI), 0) AS BH, "
                 "COALESCE(SUM(TOTAL_TAX_LO), 0) AS TL, COALESCE(SUM(TOTAL_TAX_HI), 0) AS TH "
                 "FROM pos_log WHERE VALUE_TOTAL <> 0 AND DATE_ENTRY BETWEEN :F AND :T");
    BindDateTime(*query, "F", from);
    BindDateTime(*query, "T", to);
    if (!ExecQueryParam(query.get()) || query->Eof())
        return false;
    // Only the booked fields of the report are written; the rest keep what the caller set.
    report.Closes = static_cast<int>(query->AsInt64("CLOSES"));
    report.Total = MoneyOf(*query, "T");
    report.Cash = MoneyOf(*query, "C");
    report.Cards = MoneyOf(*query, "K");
    report.CashOut = MoneyOf(*query, "O");
    report.BaseNone = MoneyOf(*query, "BN");
    report.BaseLo = MoneyOf(*query, "BL");
    report.BaseHi = MoneyOf(*query, "BH");
    report.TaxLo = MoneyOf(*query, "TL");
    report.TaxHi = MoneyOf(*query, "TH");
    return true;
}

// GET_LOCK waits up to kCloseLockSeconds for the named lock. Only a result of 1 counts as granted;
// a timeout, a failed run or a missing row gives false. The lock belongs to this connection.
bool TPosDAL::AcquireCloseLock() {
    // Named per database, so two shops on one server never wait for each other.
    auto query = NewQuery("AcquireCloseLock", &connection_,
                          "SELECT GET_LOCK(CONCAT(DATABASE(), '.daily_close'), :S) AS GOT");
    query->SetParam("S", kCloseLockSeconds);
    return ExecQueryParam(query.get()) && !query->Eof() && query->AsInt64("GOT") == 1;
}

void TPosDAL::ReleaseCloseLock() {
    auto query = NewQuery("ReleaseCloseLock", &connection_,
                          "SELECT RELEASE_LOCK(CONCAT(DATABASE(), '.daily_close')) AS DONE");
    // Only a failed statement is logged, at level 3. The DONE value is not read, and nothing is
    // reported to the caller.
    if (!ExecQueryParam(query.get()))
        LogMessage(3, "The daily close lock could not be released");
}

std::optional<TPosSource> TPosDAL::LoadSource(int id) {
    auto query =
        NewQuery("LoadSource", &connection_,
                 std::string("SELECT ") + kSourceColumns + " FROM pos_sources WHERE ID = :ID");
    query->SetParam("ID", id);
    if (!ExecQueryParam(query.get()) || query->Eof())
        return std::nullopt;
    TPosSource source;
    source.Id = static_cast<int>(query->AsInt64("ID"));
    source.Description = query->AsText("DESCRIPTION");
    source.X = query->AsDouble("X");
    source.Y = query->AsDouble("Y");
    source.Width = query->AsDouble("WIDTH");
    source.Height = query->AsDouble("HEIGHT");
    source.Color = query->AsText("COLOR");
    source.DefaultUser = query->AsText("DEFAULT_USER");
    source.Params = query->AsText("PARAMS");
    return source;
}

int TPosDAL::SaveSource(TPosSource& source) {
    // Binds every column except ID and COUNTER. Neither statement below ever writes the counter,
    // which UpdateCounter alone sets.
    const auto bind = [&source](TQuery& query) {
        query.SetParam("DESCRIPTION", source.Description);
        query.SetParam("X", source.X);
        query.SetParam("Y", source.Y);
        query.SetParam("WIDTH", source.Width);
        query.SetParam("HEIGHT", source.Height);
        query.SetParam("COLOR", source.Color);
        query.SetParam("DEFAULT_USER", source.DefaultUser);
        query.SetParam("PARAMS", source.Params);
    };
    constexpr const char* kInsert =
        "INSERT INTO pos_sources (ID, DESCRIPTION, X, Y, WIDTH, HEIGHT, COLOR, DEFAULT_USER, "
        "PARAMS) VALUES (:ID, :DESCRIPTION, :X, :Y, :WIDTH, :HEIGHT, :COLOR, :DEFAULT_USER, "
        ":PARAMS)";
    // A positive id takes an upsert. An existing row has the listed columns overwritten, and a
    // deleted row is inserted again under the same id without a COUNTER value.
    if (source.Id >= 1) {
        // The counter belongs to the counter entry; saving the tile leaves it alone.
        auto query = NewQuery("SaveSource", &connection_,
                              std::string(kInsert)
                                  + " ON DUPLICATE KEY UPDATE DESCRIPTION = VALUES(DESCRIPTION), "
                                    "X = VALUES(X), Y = VALUES(Y), WIDTH = VALUES(WIDTH), HEIGHT "
                                    "= VALUES(HEIGHT), COLOR = VALUES(COLOR), DEFAULT_USER = "
                                    "VALUES(DEFAULT_USER), PARAMS = VALUES(PARAMS)");
        query->SetParam("ID", source.Id);
        bind(*query);
        // On success the caller's own id comes back, even when no column changed.
        return ExecQueryParam(query.get()) ? source.Id : 0;
    }
    auto query = NewQuery("SaveSource", &connection_, kInsert);
    // InsertWithNextId calls the lambda with a candidate id. Each call clears and rebinds the
    // parameters because ID differs, and it returns the outcome so that a taken id can be told
    // from a real failure.
    const auto id = InsertWithNextId(connection_, "pos_sources", "ID", [&](std::int64_t next) {
        query->ClearParams();
        query->SetParam("ID", next);
        bind(*query);
        return InsertOutcomeOf(ExecQueryParam(query.get()), *query);
    });
    if (!id)
        return 0;
    // The new id is narrowed to int and written into the source only on success.
    source.Id = static_cast<int>(*id);
    return source.Id;
}

bool TPosDAL::DeleteSource(int id) {
    auto query = NewQuery("DeleteSource", &connection_, "DELETE FROM pos_sources WHERE ID = :ID");
    query->SetParam("ID", id);
    // True whenever the statement ran, including when no row had that id.
    return ExecQueryParam(query.get());
}

std::unique_ptr<TDataset> TPosDAL::ViewSources(const std::string& text) {
    std::string sql = "SELECT * FROM pos_sources";
    // CHAR(1) separates the columns, so the text can match across a column boundary only if it
    // contains that character. Numeric columns are matched as their text form.
    if (!text.empty()) {
        // Searched as plain text in every column: no wildcard of the operator's counts.
        sql += " WHERE INSTR(CONCAT_WS(CHAR(1), ID, COALESCE(DESCRIPTION, ''), X, Y, WIDTH, "
               "HEIGHT, COALESCE(COLOR, ''), COALESCE(DEFAULT_USER, ''), COALESCE(PARAMS, ''), "
               "COUNTER), :TEXT) > 0";
    }
    sql += " ORDER BY ID";
    auto query = NewQuery("ViewSources", &connection_, sql);
    if (!text.empty())
        query->SetParam("TEXT", text);
    return OpenDataset(*query);
}

std::unique_ptr<TDataset> TPosDAL::ViewSourcesAndDocs(const std::string& text) {
    // The LEFT OUTER JOIN keeps sources without an order, with their document columns NULL. A
    // source with several linked documents appears once per document. The header id is aliased
    // DOC_ID_HEADER so that it does not clash with s.ID.
    std::string sql =
        "SELECT s.*, d.ID AS DOC_ID_HEADER, d.DOC_UNIQ, d.DESCRIPTION AS DOC_DESCRIPTION, "
        "d.DOC_TIME, d.USER_ENTRY, d.SUM_RETAILTAX, d.NAME, d.DOC_NOTES_EX "
        "FROM pos_sources s LEFT OUTER JOIN view_headers d ON d.LINK_TO_DOC = "
        "CONCAT('SOURCE:', s.ID)";
    // Unlike ViewSources, only the description is searched.
    if (!text.empty())
        sql += " WHERE INSTR(COALESCE(s.DESCRIPTION, ''), :TEXT) > 0";
    sql += " ORDER BY s.ID";
    auto query = NewQuery("ViewSourcesAndDocs", &connection_, sql);
    if (!text.empty())
        query->SetParam("TEXT", text);
    return OpenDataset(*query);
}

bool TPosDAL::UpdateCounter(int sourceId, int counter, const std::string& user, TDateTime now) {
    // The transaction lives for this call only. Every early return below skips Commit, so this
    // method never commits the counter without its history row.
    TTransaction transaction(connection_);
    // Inactive means no transaction could be begun, so nothing is written.
    if (!transaction.Active())
        return false;
    auto update = NewQuery("UpdateCounter", &connection_,
                           "UPDATE pos_sources SET COUNTER = :C WHERE ID = :ID");
    update->SetParam("C", counter);
    update->SetParam("ID", sourceId);
    if (!ExecQueryParam(update.get()))
        return false;
    auto history = NewQuery("UpdateCounterLog", &connection_,
                            "INSERT INTO pos_sources_log (ENTRY_DATE, SOURCE_ID, COUNTER, `USER`) "
                            "VALUES (:D, :S, :C, :U)");
    BindDateTime(*history, "D", now);
    history->SetParam("S", sourceId);
    history->SetParam("C", counter);
    history->SetParam("U", user);
    if (!ExecQueryParam(history.get()))
        return false;
    return transaction.Commit();
}

} // namespace vesk
