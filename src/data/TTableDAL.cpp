/*
 * Reads and writes the program's own tables through one shared TDbConnection: the vars settings,
 * lookup lists over named tables, the event log, stored files, tax groups, zip codes, product
 * categories and the web-shop request queue. Each method builds a TQuery with NewQuery, binds its
 * values as parameters, runs it with ExecQueryParam and copies rows into plain structs, string
 * lists or a TDataset; failures come back as false, nullptr or nullopt, some with the query's
 * error text. Table and column names, which cannot be parameters, must pass IsIdentifier before
 * being quoted into the text. New zip codes, categories and web-shop requests take their id from
 * InsertWithNextId.
 */
#include "data/TTableDAL.h"

#include "data/ExecQuery.h"
#include "data/InsertWithNextId.h"
#include "data/QueryDataset.h"
#include "data/SqlText.h"
#include "data/TDbConnection.h"
#include "data/TTransaction.h"
#include "data/TUtf8Text.h"
#include "log/Log.h"
#include "platform/AsciiText.h"
#include "platform/Cp1250.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace vesk {
namespace {

// ER_NOT_ALLOWED_COMMAND: the server does not take LOAD DATA LOCAL.
constexpr unsigned kLocalDataRefused = 1148;

// Rounds of "largest + 1" before a new row gives up: each round loses only to another
// workstation that inserted the same id in between.
constexpr int kNewIdAttempts = 5;

// The log column holds 255 characters; the back office keeps two for its own marks.
constexpr std::size_t kLogNotesLength = 253;

/// Table and column names are the program's own, but they travel through several callers;
/// anything that is not a plain identifier is refused rather than pasted into SQL.
bool IsIdentifier(const std::string& name) {
    // A name of 1 to 64 characters, each a letter or digit as std::isalnum judges it, or an
    // underscore: "zip_codes" passes, "zip codes" and "a`b" are refused, so the backticks Quoted
    // adds always enclose the whole name.
    return !name.empty() && name.size() <= 64
           && std::all_of(name.begin(), name.end(),
                          [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

std::string Quoted(const std::string& name) {
    return "`" + name + "`";
}

/// `condition` with " Where " in front unless it already has one; empty stays empty.
std::string WhereClause(const std::string& condition) {
    // Blank or all-space text adds nothing; text already mentioning WHERE in any case is kept as
    // given: "ID > 3" becomes " Where ID > 3", "where ID > 3" becomes " where ID > 3".
    if (condition.find_first_not_of(' ') == std::string::npos)
        return {};
    if (AsciiUpper(condition).find("WHERE") != std::string::npos)
        return " " + condition;
    return " Where " + condition;
}

std::string OrderClause(const std::string& orderBy) {
    // Same rule for sorting: "NAME" becomes " Order By NAME", while "order by NAME" is kept with a
    // leading space.
    if (orderBy.find_first_not_of(' ') == std::string::npos)
        return {};
    if (AsciiUpper(orderBy).find("ORDER BY") != std::string::npos)
        return " " + orderBy;
    return " Order By " + orderBy;
}

bool RefuseName(std::string_view operation, const std::string& name) {
    LogMessage(TLogLevel::Error,
               "(" + std::string(operation) + ") Not a table or column name: " + name);
    return false;
}

TDateTime DateTimeFromText(const std::string& text) {
    // Both helpers treat the column text as local time, so SqlDateTimeOf writes what
    // DateTimeFromText reads back.
    return TDateTime::FromLocalSeconds(ParseSqlDateTime(text));
}

std::string SqlDateTimeOf(TDateTime value) {
    return SqlDateTime(value.ToLocalSeconds());
}

} // namespace

TTableDAL::TTableDAL(TDbConnection& connection)
    : connection_(connection) {}

bool TTableDAL::Connected() const {
    return connection_.Connected();
}

// --- vars ------------------------------------------------------------------------------------

std::optional<std::string> TTableDAL::SelectVariable(const std::string& name) {
    // A failed query and a missing row both give nullopt; ReadVariable tells the two apart.
    auto query =
        NewQuery("SelectVariable", &connection_, "Select `VALUE` From vars Where `VAR` = :VAR");
    query->SetParam("VAR", name);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return std::nullopt;
    query->First();
    return query->AsText(std::size_t{0});
}

std::optional<std::string> TTableDAL::ReadVariable(const std::string& name) {
    auto query =
        NewQuery("ReadVariable", &connection_, "Select `VALUE` From vars Where `VAR` = :VAR");
    query->SetParam("VAR", name);
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    // A missing variable reads as empty text; only a failed query gives nullopt.
    if (query->RowCount() == 0)
        return std::string();
    query->First();
    return query->AsText(std::size_t{0});
}

bool TTableDAL::ReplaceVariable(const std::string& name, const std::string& value, bool secret,
                                std::string& error) {
    if (secret) {
        // The secret path sends the value as local data, outside any statement text.
        if (ReplaceSecretVariable(name, value, error))
            return true;
        // A server that refuses local data (local_infile off) still gets the value, in the
        // statement text, with a warning that its statement logs may hold it.
        if (connection_.LastErrorNumber() != kLocalDataRefused)
            return false;
        LogMessage(3, "(SetVariable) The server refuses local data: " + name
                          + " is written in the statement text");
    }
    // The key columns only: DESCRIPTION and TYPE of an existing row belong to the back office
    // and survive the write.
    auto query = NewQuery("ReplaceVariable", &connection_,
                          "Insert Into vars (`VAR`, `VALUE`) Values (:VAR, :VALUE) "
                          "On Duplicate Key Update `VALUE` = Values(`VALUE`)");
    query->SetParam("VAR", name);
    query->SetParam("VALUE", value);
    query->SetParamSecret("VALUE", secret);
    if (ExecQueryParam(query.get()))
        return true;
    error = query->LastError();
    return false;
}

namespace {

// Sizes of vars.`VAR` (characters) and vars.`VALUE` (TEXT, bytes).
constexpr std::size_t kVarNameLength = 64;
constexpr std::size_t kVarValueBytes = 65535;

// A field of the local data line: hex digits never clash with the separators; "-" is NULL.
std::string HexField(const std::optional<std::string>& utf8) {
    // NULL becomes "-", which no hex text can equal; an empty string becomes an empty field, so
    // the two stay apart.
    if (!utf8)
        return "-";
    static constexpr char digits[] = "0123456789ABCDEF";
    // The bytes are the cp1250 form the columns hold; each becomes two upper-case digits, high
    // half first: byte 0xE9 gives "E9", "ab" gives "6162".
    const std::string bytes = Utf8ToCp1250(*utf8);
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

} // namespace

bool TTableDAL::ReplaceSecretVariable(const std::string& name, const std::string& value,
                                      std::string& error) {
    // Local data turns the server's errors into warnings (it cannot stop the transfer), so
    // what the columns cannot hold is refused here rather than cut short there.
    if (TUtf8Text::Length(name) > kVarNameLength || Utf8ToCp1250(value).size() > kVarValueBytes) {
        error = "the name or the value is too long for the vars table";
        return false;
    }
    // A prepared statement would not do: the server logs it with its values filled in.
    // The row is written whole, so the back office's DESCRIPTION and TYPE (and the key's
    // spelling) are read first and written back unchanged.
    auto existing = NewQuery("ReplaceVariable", &connection_,
                             "Select `VAR`, DESCRIPTION, `TYPE` From vars Where `VAR` = :VAR");
    existing->SetParam("VAR", name);
    if (!ExecQueryParam(existing.get())) {
        error = existing->LastError();
        return false;
    }
    // Without an existing row the key is written as given and DESCRIPTION and TYPE stay NULL.
    std::optional<std::string> key = name;
    std::optional<std::string> description;
    std::optional<std::string> type;
    if (existing->RowCount() > 0) {
        existing->First();
        // The key, DESCRIPTION and TYPE are taken as stored; a NULL column stays unset and goes
        // out as "-".
        key = existing->AsText(std::size_t{0});
        if (!existing->IsNull(std::size_t{1}))
            description = existing->AsText(std::size_t{1});
        if (!existing->IsNull(std::size_t{2}))
            type = existing->AsText(std::size_t{2});
    }
    std::uint64_t rows = 0;
    // One tab-separated line of four hex fields in the order the statement names its variables:
    // key, description, type, value.
    const std::string line = HexField(key) + "\t" + HexField(description) + "\t" + HexField(type)
                             + "\t" + HexField(value) + "\n";
    // Each field is unhexed to raw bytes and read as cp1250, since the data arrives in character
    // set binary; "-" in DESCRIPTION or TYPE becomes NULL, and Replace swaps out the row with the
    // same key.
    if (connection_.LoadLocalData(
            "Load Data Local Infile \"vars\" Replace Into Table vars Character Set binary "
            "Fields Terminated By \"\\t\" Escaped By \"\" Lines Terminated By \"\\n\" "
            "(@VAR, @DESCRIPTION, @TYPE, @VALUE) "
            "Set `VAR` = Convert(Unhex(@VAR) Using cp1250), "
            "DESCRIPTION = If(@DESCRIPTION = \"-\", Null, Convert(Unhex(@DESCRIPTION) Using "
            "cp1250)), "
            "`TYPE` = If(@TYPE = \"-\", Null, Convert(Unhex(@TYPE) Using cp1250)), "
            "`VALUE` = Convert(Unhex(@VALUE) Using cp1250)",
            line, &rows)) {
        // Zero affected rows means the transfer was taken but nothing was written.
        if (rows > 0)
            return true;
        error = "the row was not written";
        return false;
    }
    error = connection_.LastError();
    return false;
}

// --- lookup lists ----------------------------------------------------------------------------

std::unique_ptr<TDataset> TTableDAL::SelectList(const std::string& table,
                                                const std::string& condition,
                                                const std::string& orderBy) {
    if (!IsIdentifier(table)) {
        RefuseName("SelectList", table);
        return nullptr;
    }
    // Every row gets a blank ACTION column and a SELECTED of 0; condition and orderBy are program
    // text pasted as given.
    auto query = NewQuery("SelectList", &connection_,
                          "Select t.*, \" \" as ACTION, 0 as SELECTED From " + Quoted(table) + " t"
                              + WhereClause(condition) + OrderClause(orderBy));
    if (!ExecQueryParam(query.get()))
        return nullptr;
    // SELECTED is a number so grids can tick it.
    return QueryToDataset(*query, {"SELECTED"});
}

std::unique_ptr<TDataset> TTableDAL::SearchList(const std::string& table,
                                                const std::vector<std::string>& columns,
                                                const std::string& text,
                                                const std::string& orderBy) {
    if (!IsIdentifier(table)) {
        RefuseName("SearchList", table);
        return nullptr;
    }
    std::vector<std::string> conditions;
    for (const auto& column : columns) {
        // Columns arrive from GetTableColumns already in backticks.
        std::string bare = column;
        // Only one pair of surrounding backticks is removed: "`NAME`" becomes NAME, is checked,
        // then quoted again.
        if (bare.size() >= 2 && bare.front() == '`' && bare.back() == '`')
            bare = bare.substr(1, bare.size() - 2);
        if (!IsIdentifier(bare)) {
            RefuseName("SearchList", column);
            return nullptr;
        }
        // All columns share one :TEXT parameter, so a row matches when any of them contains the
        // text.
        conditions.push_back("t." + Quoted(bare) + " Like :TEXT");
    }
    auto query = NewQuery("SearchList", &connection_,
                          "Select t.*, \" \" as ACTION, 0 as SELECTED From " + Quoted(table) + " t"
                              + JoinConditions(true, conditions, "or") + OrderClause(orderBy));
    // Without columns no condition refers to TEXT, so nothing is bound.
    if (!conditions.empty())
        query->SetParam("TEXT", "%" + text + "%");
    if (!ExecQueryParam(query.get()))
        return nullptr;
    // SELECTED is a number so grids can tick it.
    return QueryToDataset(*query, {"SELECTED"});
}

std::unique_ptr<TDataset> TTableDAL::SelectByField(const std::string& table,
                                                   const std::string& field,
                                                   const std::string& value,
                                                   const std::string& orderBy) {
    if (!IsIdentifier(table) || !IsIdentifier(field)) {
        RefuseName("SelectByField", table + "." + field);
        return nullptr;
    }
    // A value holding "%" is a pattern: "AB%" uses Like, "AB" an exact =.
    const char* compare = value.find('%') != std::string::npos ? " Like " : " = ";
    auto query =
        NewQuery("SelectByField", &connection_,
                 "Select t.*, \" \" as ACTION, 0 as SELECTED From " + Quoted(table) + " t Where t."
                     + Quoted(field) + compare + ":VALUE" + OrderClause(orderBy));
    query->SetParam("VALUE", value);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    // SELECTED is a number so grids can tick it.
    return QueryToDataset(*query, {"SELECTED"});
}

std::optional<std::vector<std::string>> TTableDAL::ShowColumns(const std::string& table) {
    if (!IsIdentifier(table)) {
        RefuseName("ShowColumns", table);
        return std::nullopt;
    }
    auto query =
        NewQuery("ShowColumns", &connection_, "Show Columns From " + Quoted(AsciiLower(table)));
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    std::vector<std::string> names;
    for (query->First(); !query->Eof(); query->Next())
        names.push_back(query->AsText(std::size_t{0}));
    return names;
}

std::optional<std::vector<std::string>>
TTableDAL::SelectColumnValues(const std::string& table, const std::string& field,
                              const std::string& condition) {
    if (!IsIdentifier(table) || !IsIdentifier(field)) {
        // Logged under the label DatasetToList; the table is lower-cased as in ShowColumns.
        RefuseName("DatasetToList", table + "." + field);
        return std::nullopt;
    }
    auto query = NewQuery("DatasetToList", &connection_,
                          "Select " + Quoted(field) + " From " + Quoted(AsciiLower(table))
                              + WhereClause(condition));
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    std::vector<std::string> values;
    // Each row's first column, in the order the server returns them, as text.
    for (query->First(); !query->Eof(); query->Next())
        values.push_back(query->AsText(std::size_t{0}));
    return values;
}

// --- log -------------------------------------------------------------------------------------

bool TTableDAL::InsertLog(const std::string& user, int eventId, int eventType,
                          const std::string& appName, const std::string& notes) {
    auto query =
        NewQuery("InsertLog", &connection_,
                 "Insert Into log (ENTRY_DATE, EVENT_ID, EVENT_TYPE, `USER`, APP_NAME, "
                 "NOTES) Values (Now(), :EVENT_ID, :EVENT_TYPE, :USER, :APP_NAME, :NOTES)");
    query->SetParam("EVENT_ID", eventId);
    query->SetParam("EVENT_TYPE", eventType);
    query->SetParam("USER", user);
    query->SetParam("APP_NAME", appName);
    // Notes are cut to kLogNotesLength by TUtf8Text::Left; ENTRY_DATE is the server's Now(), not
    // the workstation's clock.
    query->SetParam("NOTES", TUtf8Text::Left(notes, kLogNotesLength));
    return ExecQueryParam(query.get());
}

// --- files -----------------------------------------------------------------------------------

bool TTableDAL::SelectFile(const std::string& fileName, std::optional<TStoredFile>& file) {
    // Cleared first so a missing file or a failed query leaves no earlier value behind.
    file.reset();
    auto query = NewQuery("SelectFile", &connection_,
                          "Select FILE_NAME, LAST_CHANGED, CONTENT From files "
                          "Where FILE_NAME = :FILE_NAME");
    query->SetParam("FILE_NAME", fileName);
    if (!ExecQueryParam(query.get()))
        return false;
    // A missing file is success with file left empty; false means only that the query failed.
    if (query->RowCount() == 0)
        return true;
    query->First();
    TStoredFile row;
    row.FileName = query->AsText("FILE_NAME");
    // A NULL or empty LAST_CHANGED leaves the default time, and a NULL CONTENT becomes empty
    // bytes.
    if (auto changed = query->AsOptionalText("LAST_CHANGED"); changed && !changed->empty())
        row.LastChanged = DateTimeFromText(*changed);
    row.Content = query->AsBytes("CONTENT").value_or(std::string{});
    file = std::move(row);
    return true;
}

bool TTableDAL::StoreFile(const std::string& fileName, const std::string& content, bool replace) {
    auto query = NewQuery("StoreFile", &connection_,
                          std::string(replace ? "Replace" : "Insert Ignore")
                              + " Into files (FILE_NAME, LAST_CHANGED, CONTENT) "
                                "Values (:FILE_NAME, Now(), :CONTENT)");
    query->SetParam("FILE_NAME", fileName);
    query->SetParamBlob("CONTENT", content);
    return ExecQueryParam(query.get());
}

bool TTableDAL::DeleteFile(const std::string& fileName) {
    auto query =
        NewQuery("DeleteFile", &connection_, "Delete From files Where FILE_NAME = :FILE_NAME");
    query->SetParam("FILE_NAME", fileName);
    return ExecQueryParam(query.get());
}

// --- taxes -----------------------------------------------------------------------------------

std::optional<std::vector<TTaxRow>> TTableDAL::SelectTaxes() {
    // Within each group the newest VALID_FROM comes first; groups come in descending order.
    auto query = NewQuery("SelectTaxes", &connection_,
                          "Select TAX_GROUP, TAX, VALID_FROM, DESCRIPTION From taxes "
                          "Order By TAX_GROUP Desc, VALID_FROM Desc");
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    std::vector<TTaxRow> rows;
    for (query->First(); !query->Eof(); query->Next()) {
        TTaxRow row;
        row.TaxGroup = query->AsText("TAX_GROUP");
        row.Tax = query->AsDouble("TAX");
        row.ValidFrom = DateTimeFromText(query->AsText("VALID_FROM"));
        row.Description = query->AsText("DESCRIPTION");
        rows.push_back(std::move(row));
    }
    return rows;
}

bool TTableDAL::ReplaceTaxGroup(const std::string& group, const std::string& description,
                                double rate, TDateTime validFrom) {
    // The delete and the insert run in one transaction, and every early return happens before
    // Commit.
    TTransaction transaction(connection_);
    if (!transaction.Active())
        return false;
    // All earlier rates of the group go, so it keeps only the single rate written below.
    auto remove = NewQuery("SaveTax", &connection_, "Delete From taxes Where TAX_GROUP = :GROUP");
    remove->SetParam("GROUP", group);
    if (!ExecQueryParam(remove.get()))
        return false;
    auto insert = NewQuery("SaveTax", &connection_,
                           "Insert Into taxes (TAX_GROUP, TAX, VALID_FROM, DESCRIPTION) "
                           "Values (:GROUP, :TAX, :VALID_FROM, :DESCRIPTION)");
    insert->SetParam("GROUP", group);
    insert->SetParam("TAX", rate);
    // Only the date is kept: a validFrom at 14:30 is stored as that day at midnight.
    insert->SetParam("VALID_FROM", SqlDateTimeOf(TDateTime::FromDate(
                                       validFrom.Year(), validFrom.Month(), validFrom.Day())));
    insert->SetParam("DESCRIPTION", description);
    if (!ExecQueryParam(insert.get()))
        return false;
    return transaction.Commit();
}

// --- small tables ----------------------------------------------------------------------------

std::optional<std::int64_t> TTableDAL::SelectMax(const std::string& table, const std::string& field,
                                                 const std::string& filter) {
    if (!IsIdentifier(table) || !IsIdentifier(field)) {
        RefuseName("GetMax", table + "." + field);
        return std::nullopt;
    }
    // The table is lower-cased and the filter added through WhereClause; an aggregate without
    // GROUP BY returns one row even from an empty table.
    auto query = NewQuery("GetMax", &connection_,
                          "Select Max(" + Quoted(field) + ") From " + Quoted(AsciiLower(table))
                              + WhereClause(filter));
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    if (query->RowCount() == 0)
        return 0;
    query->First();
    return query->AsInt64(std::size_t{0});
}

std::optional<std::string> TTableDAL::ExecSql(const std::string& sql) {
    // Runs any text; the result is the first column of the first row, empty text when the
    // statement gives no rows or columns (an Update, say), and nullopt only on failure.
    auto query = NewQuery("ExecSql", &connection_);
    if (!ExecQuery(query.get(), sql))
        return std::nullopt;
    if (!query->Active() || query->RowCount() == 0 || query->ColumnCount() == 0)
        return std::string{};
    query->First();
    return query->AsText(std::size_t{0});
}

std::optional<TDateTime> TTableDAL::SelectServerTime(bool utc) {
    auto query = NewQuery("GetServerTime", &connection_,
                          utc ? "Select UTC_TIMESTAMP() as NOW_TIME" : "Select Now() as NOW_TIME");
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return std::nullopt;
    query->First();
    const auto text = query->AsText(std::size_t{0});
    // Empty text gives nullopt rather than a parsed date.
    if (text.empty())
        return std::nullopt;
    return DateTimeFromText(text);
}

std::optional<std::int64_t> TTableDAL::FindZip(const std::string& zip) {
    auto query = NewQuery("FindZip", &connection_,
                          "Select ID From zip_codes Where ZIP = :ZIP Order By ID Limit 1");
    query->SetParam("ZIP", zip);
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    if (query->RowCount() == 0)
        return 0;
    query->First();
    return query->AsInt64(std::size_t{0});
}

std::optional<std::int64_t> TTableDAL::SaveZip(std::int64_t id, const std::string& zip,
                                               std::int64_t countryId, const std::string& country,
                                               const std::string& city) {
    // An id of zero or below asks for a new row.
    const bool newRow = id <= 0;
    auto write = [&](std::int64_t rowId) {
        auto query = NewQuery("SaveZip", &connection_,
                              std::string(newRow ? "Insert" : "Replace")
                                  + " Into zip_codes (ID, ZIP, CITY, COUNTRY, COUNTRY_ID) "
                                    "Values (:ID, :ZIP, :CITY, :COUNTRY, :COUNTRY_ID)");
        query->SetParam("ID", rowId);
        query->SetParam("ZIP", zip);
        query->SetParam("CITY", city);
        query->SetParam("COUNTRY", country);
        query->SetParam("COUNTRY_ID", countryId);
        return InsertOutcomeOf(ExecQueryParam(query.get()), *query);
    };
    if (newRow)
        return InsertWithNextId(connection_, "zip_codes", "ID", write);
    // An existing id comes back unchanged when the write reports Inserted, otherwise nullopt.
    return write(id) == TInsertOutcome::Inserted ? std::optional(id) : std::nullopt;
}

std::optional<std::int64_t> TTableDAL::SaveCategory(std::int64_t id, const std::string& description,
                                                    std::int64_t index, std::int64_t color,
                                                    const std::string& params, bool isPublic,
                                                    std::int64_t parentId) {
    const bool newRow = id <= 0;
    auto write = [&](std::int64_t rowId) {
        // Only the columns the till edits; the rest of an existing row stays as the back
        // office left it.
        auto query = NewQuery(
            "SaveCategory", &connection_,
            "Insert Into type_product (ID, DESCRIPTION, PARENT_ID, PUBLIC, PARAMS, COLOR, IDX) "
            "Values (:ID, :DESCRIPTION, :PARENT_ID, :PUBLIC, :PARAMS, :COLOR, :IDX)"
                + std::string(newRow ? ""
                                     : " On Duplicate Key Update DESCRIPTION = "
                                       "Values(DESCRIPTION), PARENT_ID = Values(PARENT_ID), "
                                       "PUBLIC = Values(PUBLIC), PARAMS = Values(PARAMS), "
                                       "COLOR = Values(COLOR), IDX = Values(IDX)"));
        query->SetParam("ID", rowId);
        query->SetParam("DESCRIPTION", description);
        query->SetParam("PARENT_ID", parentId);
        query->SetParam("PUBLIC", SqlBool(isPublic));
        query->SetParam("PARAMS", params);
        query->SetParam("COLOR", color);
        query->SetParam("IDX", index);
        return InsertOutcomeOf(ExecQueryParam(query.get()), *query);
    };
    if (newRow)
        return InsertWithNextId(connection_, "type_product", "ID", write);
    return write(id) == TInsertOutcome::Inserted ? std::optional(id) : std::nullopt;
}

// --- web-shop queue --------------------------------------------------------------------------

std::optional<std::int64_t> TTableDAL::CountOpenWebShopRequests(TWebShopCategory category,
                                                                std::int64_t itemId,
                                                                std::string& error) {
    // DONE is compared with the text "0", so only requests not yet processed count.
    auto query = NewQuery("CountOpenWebShopRequests", &connection_,
                          "Select Count(*) From webshop Where DONE = \"0\" and "
                          "ITEM_CATEGORY = :ITEM_CATEGORY and ITEM_ID = :ITEM_ID");
    // Enums are bound as their integer values, the form ITEM_CATEGORY stores.
    query->SetParam("ITEM_CATEGORY", static_cast<std::int64_t>(category));
    query->SetParam("ITEM_ID", itemId);
    // A failed query and a missing row both give nullopt with the query's error text.
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        error = query->LastError();
        return std::nullopt;
    }
    query->First();
    return query->AsInt64(std::size_t{0});
}

std::optional<std::int64_t> TTableDAL::MaxWebShopUniq(std::string& error) {
    // InsertWithNextId in InsertWebShopRequest builds its next UNIQ on this value.
    auto query = NewQuery("MaxWebShopUniq", &connection_, "Select Max(UNIQ) From webshop");
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        error = query->LastError();
        return std::nullopt;
    }
    query->First();
    return query->AsInt64(std::size_t{0});
}

namespace {

std::unique_ptr<TQuery> WebShopWrite(TDbConnection& connection, const TWebShopRequest& request,
                                     bool replace) {
    // Only builds and binds the statement; callers run it and read its error. Replace rewrites the
    // row with the same UNIQ, Insert fails on one.
    auto query = NewQuery("ReplaceWebShopRequest", &connection,
                          std::string(replace ? "Replace" : "Insert")
                              + " Into webshop (UNIQ, ENTRY_TIME, ACTION_ID, ITEM_CATEGORY, "
                                "ITEM_ID, DONE, ERROR, NOTES) Values (:UNIQ, :ENTRY_TIME, "
                                ":ACTION_ID, :ITEM_CATEGORY, :ITEM_ID, :DONE, :ERROR, :NOTES)");
    query->SetParam("UNIQ", request.Uniq);
    query->SetParam("ENTRY_TIME", SqlDateTimeOf(request.EntryTime));
    query->SetParam("ACTION_ID", static_cast<std::int64_t>(request.Action));
    query->SetParam("ITEM_CATEGORY", static_cast<std::int64_t>(request.ItemCategory));
    query->SetParam("ITEM_ID", request.ItemId);
    // DONE and ERROR go through SqlBool and are read back by comparing with "1".
    query->SetParam("DONE", SqlBool(request.Processed));
    query->SetParam("ERROR", SqlBool(request.Error));
    query->SetParam("NOTES", request.Notes);
    return query;
}

} // namespace

bool TTableDAL::ReplaceWebShopRequest(const TWebShopRequest& request, std::string& error) {
    auto query = WebShopWrite(connection_, request, true);
    if (ExecQueryParam(query.get()))
        return true;
    error = query->LastError();
    return false;
}

bool TTableDAL::InsertWebShopRequest(TWebShopRequest& request, std::string& step,
                                     std::string& error) {
    // step names the stage for the caller's message and stays "Get UNIQ" until a write is tried.
    step = "Get UNIQ";
    const auto uniq = InsertWithNextId([&] { return MaxWebShopUniq(error); },
                                       [&](std::int64_t next) {
                                           step = "Insert request";
                                           // The candidate is stored in the request before each
                                           // write, so after success request.Uniq holds the id
                                           // written.
                                           request.Uniq = next;
                                           auto query = WebShopWrite(connection_, request, false);
                                           const bool ran = ExecQueryParam(query.get());
                                           if (!ran)
                                               error = query->LastError();
                                           return InsertOutcomeOf(ran, *query);
                                       });
    return uniq.has_value();
}

std::optional<std::vector<TWebShopRequest>> TTableDAL::SelectWebShopRequests() {
    auto query = NewQuery("SelectWebShopRequests", &connection_,
                          "Select UNIQ, ENTRY_TIME, ACTION_ID, ITEM_CATEGORY, ITEM_ID, DONE, "
                          "ERROR, NOTES From webshop Order By UNIQ");
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    std::vector<TWebShopRequest> requests;
    for (query->First(); !query->Eof(); query->Next()) {
        TWebShopRequest request;
        request.Uniq = query->AsInt64("UNIQ");
        // A NULL or empty ENTRY_TIME leaves the default time.
        if (auto entry = query->AsOptionalText("ENTRY_TIME"); entry && !entry->empty())
            request.EntryTime = DateTimeFromText(*entry);
        request.Action = static_cast<TWebShopAction>(query->AsInt64("ACTION_ID"));
        request.ItemCategory = static_cast<TWebShopCategory>(query->AsInt64("ITEM_CATEGORY"));
        request.ItemId = query->AsInt64("ITEM_ID");
        // Anything other than "1" reads as false.
        request.Processed = query->AsText("DONE") == "1";
        request.Error = query->AsText("ERROR") == "1";
        request.Notes = query->AsText("NOTES");
        requests.push_back(std::move(request));
    }
    return requests;
}

} // namespace vesk
