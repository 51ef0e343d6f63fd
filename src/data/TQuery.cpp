/*
 * Runs SQL with named parameters on one connection and keeps the whole last result in memory. Each
 * distinct SQL text is parsed once per process into pieces, each holding cp1250 text followed by
 * an upper-case parameter name. Run checks the connection, concatenates the pieces with each bound
 * value written as a literal, sends the statement, copies every cell into a row-major vector of
 * optional strings, and drains any further results. The typed accessors read the current row by
 * index or by a case-insensitive name, decoding cp1250 columns to UTF-8. Every error passes
 * through Fail, which masks the values of secret parameters.
 */
#include "data/TQuery.h"

#include "data/TDbConnection.h"
#include "log/Log.h"
#include "platform/AsciiText.h"
#include "platform/Cp1250.h"

#include <errmsg.h>
#include <mariadb_ctype.h>
#include <mysql.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <mutex>

namespace vesk {
namespace {

constexpr std::string_view kSecretMask = "***";

// Beyond this many distinct statement texts the parse cache starts afresh, so statements
// built with changing text cannot make it grow without bound.
constexpr std::size_t kMaxCachedStatements = 2048;

// Folds only ASCII letters; bytes of cp1250 or UTF-8 letters pass through unchanged.
constexpr unsigned char UpperChar(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The search resumes after the inserted text, so a replacement that contains `what` is not matched
// again. An empty `what` returns at once, because it would match at every position without end.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty())
        return;
    for (auto pos = text.find(what); pos != std::string::npos;
         pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
}

// Texts in UTF-8 and binary columns are handed out as they are; everything else (the
// database's own cp1250 columns, numbers) is decoded as cp1250.
bool NeedsDecoding(const MYSQL_FIELD& field) {
    if (field.charsetnr == 63)
        return false;
    // The client finds a character set by walking its whole table; every column of every
    // result asks, so each number's answer is kept (0 unknown, 1 decode, 2 as it is).
    static std::array<std::atomic<std::uint8_t>, 2048> known{};
    // A character set number at or beyond the table size is looked up every time and never cached.
    auto* slot = field.charsetnr < known.size() ? &known[field.charsetnr] : nullptr;
    if (slot != nullptr) {
        // Each slot is a single self-contained byte, so relaxed order is enough; threads that race
        // both look the number up and store an answer.
        if (const auto answer = slot->load(std::memory_order_relaxed); answer != 0)
            return answer == 1;
    }
    const MARIADB_CHARSET_INFO* charset = mariadb_get_charset_by_nr(field.charsetnr);
    // An unknown number (null charset) counts as cp1250 and is decoded; a name such as "utf8mb4"
    // starts with "utf8" and is left as it is.
    const bool decode =
        !(charset && charset->csname && std::string_view(charset->csname).starts_with("utf8"));
    if (slot != nullptr)
        slot->store(decode ? 1 : 2, std::memory_order_relaxed);
    return decode;
}

// Server texts of numbers always use a point, whatever the locale says.
std::optional<double> ParseDouble(std::string_view text) {
    double value = 0;
    const auto* end = text.data() + text.size();
    // from_chars ignores the locale; trailing characters ("5abc"), an out-of-range text and "inf"
    // or "nan" (rejected by isfinite) all give nullopt.
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    // "5.0000" stops at the point, so ptr != end and the double path is tried; llround then gives
    // 5, and "2.5" gives 3 because halves round away from zero.
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc() && ptr == end)
        return value;
    // Decimal columns: "5.0000" is 5; anything else that is no number gives nothing.
    const auto number = ParseDouble(text);
    if (!number)
        return std::nullopt;
    return static_cast<std::int64_t>(std::llround(*number));
}

} // namespace

std::size_t TQuery::TNameHash::operator()(std::string_view name) const {
    // FNV-1a over the upper-case letters.
    std::size_t hash = 14695981039346656037ULL;
    for (const char c : name) {
        // Folding case here keeps names that compare equal under TNameEqual in the same bucket.
        hash ^= UpperChar(static_cast<unsigned char>(c));
        hash *= 1099511628211ULL;
    }
    return hash;
}

bool TQuery::TNameEqual::operator()(std::string_view a, std::string_view b) const {
    return SameNameIgnoringCase(a, b);
}

TQuery::TQuery(TDbConnection* connection, std::string sql)
    : connection_(connection)
    , sql_(std::move(sql)) {}

void TQuery::SetSql(std::string sql) {
    sql_ = std::move(sql);
    // Dropping the pieces makes the next BuildStatement fetch the pieces of the new text; bound
    // parameters are kept.
    pieces_.reset();
}

std::shared_ptr<const TQuery::TSqlPieces> TQuery::CachedPieces(const std::string& sql) {
    // Queries live on the threads of their connections; the cache is shared by all of them.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const TSqlPieces>> cache;
    {
        const std::lock_guard lock(mutex);
        // Only the lookup and the insert hold the lock; parsing and conversion run outside it, so
        // other threads are not blocked by a long statement.
        if (const auto found = cache.find(sql); found != cache.end())
            return found->second;
    }
    auto pieces = Parse(sql);
    for (auto& piece : pieces)
        piece.Text = Utf8ToCp1250(piece.Text);
    auto shared = std::make_shared<const TSqlPieces>(std::move(pieces));
    const std::lock_guard lock(mutex);
    // Clearing removes only the map's references; any query still holding pieces_ keeps them alive
    // through its shared_ptr.
    if (cache.size() >= kMaxCachedStatements)
        cache.clear();
    // If another thread inserted the same text meanwhile, emplace leaves that entry, and this
    // caller returns its own identical pieces.
    cache.emplace(sql, shared);
    return shared;
}

TQuery::TSqlPieces TQuery::Parse(std::string_view sql) {
    // Each parameter closes the current piece and opens a new one, so the last piece always has an
    // empty Param and holds the tail. "A = :id OR B = :ID" gives {"A = ", ID}, {" OR B = ", ID},
    // {"", ""}.
    TSqlPieces pieces(1);
    std::string* text = &pieces.back().Text;
    std::size_t pos = 0;
    // Copies a quoted run ('...', "..." or `...`) including its quotes; backslash escapes
    // count inside string literals, a doubled quote simply closes and reopens the run.
    auto copyQuoted = [&](char quote) {
        text->push_back(sql[pos++]);
        while (pos < sql.size()) {
            const char c = sql[pos++];
            text->push_back(c);
            // Backticks take no backslash escapes. A backslash as the very last character is
            // copied on its own.
            if (c == '\\' && quote != '`' && pos < sql.size()) {
                text->push_back(sql[pos++]);
                continue;
            }
            if (c == quote)
                return;
        }
    };
    // With no end marker, the rest of the text is copied as comment.
    auto copyUntil = [&](std::string_view end) {
        const auto stop = sql.find(end, pos);
        const auto last = stop == std::string_view::npos ? sql.size() : stop + end.size();
        text->append(sql.substr(pos, last - pos));
        pos = last;
    };
    while (pos < sql.size()) {
        const char c = sql[pos];
        const char next = pos + 1 < sql.size() ? sql[pos + 1] : '\0';
        if (c == '\'' || c == '"' || c == '`') {
            copyQuoted(c);
        } else if (c == '#'
                   || (c == '-' && next == '-'
                       && (pos + 2 >= sql.size()
                           || std::isspace(static_cast<unsigned char>(sql[pos + 2]))))) {
            copyUntil("\n");
        } else if (c == '/' && next == '*') {
            copyUntil("*/");
        } else if (c == ':' && IsNameChar(next)) {
            auto end = pos + 1;
            while (end < sql.size() && IsNameChar(sql[end]))
                ++end;
            // Upper-casing here lets ParamNamesOf remove duplicates with an exact comparison, so
            // ":id" and ":ID" become one name.
            auto& param = pieces.back().Param;
            param.assign(sql.substr(pos + 1, end - pos - 1));
            for (auto& letter : param)
                letter = static_cast<char>(UpperChar(static_cast<unsigned char>(letter)));
            pieces.emplace_back();
            text = &pieces.back().Text;
            pos = end;
        } else if (c == ':' && next == '=') {
            text->append(":=");
            pos += 2;
        } else {
            text->push_back(c);
            ++pos;
        }
    }
    return pieces;
}

std::vector<std::string> TQuery::ParamNamesOf(std::string_view sql) {
    std::vector<std::string> names;
    // Parses without the cache and without cp1250 conversion, since only the names are needed.
    for (const auto& piece : Parse(sql)) {
        if (!piece.Param.empty()
            && std::find(names.begin(), names.end(), piece.Param) == names.end())
            names.push_back(piece.Param);
    }
    return names;
}

std::vector<std::string> TQuery::ParamNames() const {
    return ParamNamesOf(sql_);
}

// The stored key keeps the caller's spelling; later lookups ignore case. Each setter marks the
// value assigned and clears Blob, so a text set after a blob is bound as text again.
TQuery::TParamValue& TQuery::Param(std::string_view name) {
    auto found = params_.find(name);
    if (found == params_.end())
        found = params_.emplace(std::string(name), TParamValue{}).first;
    auto& param = found->second;
    param.Assigned = true;
    param.Blob = false;
    return param;
}

void TQuery::SetParam(std::string_view name, std::string_view text) {
    Param(name).Value = std::string(text);
}

void TQuery::SetParam(std::string_view name, std::int64_t number) {
    Param(name).Value = number;
}

void TQuery::SetParam(std::string_view name, double number) {
    Param(name).Value = number;
}

void TQuery::SetParam(std::string_view name, const std::optional<std::string>& text) {
    if (text)
        SetParam(name, std::string_view(*text));
    else
        SetParamNull(name);
}

void TQuery::SetParam(std::string_view name, const std::optional<std::int64_t>& number) {
    if (number)
        SetParam(name, *number);
    else
        SetParamNull(name);
}

void TQuery::SetParamNull(std::string_view name) {
    Param(name).Value = std::monostate{};
}

void TQuery::SetParamBlob(std::string_view name, std::string_view bytes) {
    auto& param = Param(name);
    param.Value = std::string(bytes);
    param.Blob = true;
}

// Does not mark the value assigned and is not undone by later setters, so the flag can come before
// or after the value; a secret without a value still fails in BuildStatement.
void TQuery::SetParamSecret(std::string_view name, bool secret) {
    auto found = params_.find(name);
    if (found == params_.end())
        found = params_.emplace(std::string(name), TParamValue{}).first;
    found->second.Secret = secret;
}

// Parameters, the last error and the affected-row and insert-id counters stay; Run resets those
// itself.
void TQuery::Close() {
    active_ = false;
    columns_.clear();
    columnIndex_.clear();
    cells_.clear();
    rowCount_ = 0;
    row_ = 0;
}

bool TQuery::MoveTo(std::size_t row) {
    if (row >= rowCount_)
        return false;
    row_ = row;
    return true;
}

const std::string& TQuery::ColumnName(std::size_t column) const {
    static const std::string empty;
    return column < columns_.size() ? columns_[column].Name : empty;
}

std::optional<std::size_t> TQuery::FindColumn(std::string_view name) const {
    // Built on the first access by name after a result arrives; Close clears it so the next result
    // builds its own.
    if (columnIndex_.empty() && !columns_.empty()) {
        columnIndex_.reserve(columns_.size());
        // emplace keeps the first of two columns with the same name.
        for (std::size_t i = 0; i < columns_.size(); ++i)
            columnIndex_.emplace(columns_[i].Name, i);
    }
    const auto found = columnIndex_.find(name);
    if (found == columnIndex_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::size_t> TQuery::Column(std::string_view name) const {
    auto column = FindColumn(name);
    // Only logged while a result is open, so a name looked up after Close or a failed run gives
    // nothing and stays silent.
    if (!column && active_)
        LogMessage(TLogLevel::Error, "(TQuery) Unknown column: " + std::string(name));
    return column;
}

const std::optional<std::string>* TQuery::Cell(std::size_t column) const {
    if (row_ >= rowCount_ || column >= columns_.size())
        return nullptr;
    // Row-major: with 3 columns, row 2, column 1 is cell 2 * 3 + 1 = 7.
    return &cells_[row_ * columns_.size() + column];
}

std::string TQuery::Decoded(std::size_t column, const std::string& raw) const {
    // Callers pass only a column that Cell has already accepted, so the index is in range.
    return columns_[column].Decode ? Cp1250ToUtf8(raw) : raw;
}

bool TQuery::IsNull(std::size_t column) const {
    const auto* cell = Cell(column);
    return !cell || !*cell;
}

std::optional<std::string> TQuery::AsOptionalText(std::size_t column) const {
    const auto* cell = Cell(column);
    if (!cell || !*cell)
        return std::nullopt;
    return Decoded(column, **cell);
}

std::string TQuery::AsText(std::size_t column) const {
    return AsOptionalText(column).value_or(std::string());
}

std::optional<std::int64_t> TQuery::AsOptionalInt64(std::size_t column) const {
    const auto* cell = Cell(column);
    if (!cell || !*cell)
        return std::nullopt;
    // Not decoded: number texts are parsed straight from the server's bytes.
    return ParseInteger(**cell);
}

std::int64_t TQuery::AsInt64(std::size_t column) const {
    return AsOptionalInt64(column).value_or(0);
}

double TQuery::AsDouble(std::size_t column) const {
    const auto* cell = Cell(column);
    if (!cell || !*cell)
        return 0.0;
    return ParseDouble(**cell).value_or(0.0);
}

std::optional<std::string> TQuery::AsDecimalText(std::size_t column) const {
    const auto* cell = Cell(column);
    if (!cell)
        return std::nullopt;
    // Copies the optional as it is, so NULL gives nullopt; the text is never decoded from cp1250.
    return *cell;
}

std::optional<std::string> TQuery::AsBytes(std::size_t column) const {
    return AsDecimalText(column);
}

bool TQuery::IsNull(std::string_view column) const {
    const auto index = Column(column);
    return !index || IsNull(*index);
}
std::string TQuery::AsText(std::string_view column) const {
    const auto index = Column(column);
    return index ? AsText(*index) : std::string();
}
std::optional<std::string> TQuery::AsOptionalText(std::string_view column) const {
    const auto index = Column(column);
    return index ? AsOptionalText(*index) : std::nullopt;
}
std::int64_t TQuery::AsInt64(std::string_view column) const {
    const auto index = Column(column);
    return index ? AsInt64(*index) : 0;
}
std::optional<std::int64_t> TQuery::AsOptionalInt64(std::string_view column) const {
    const auto index = Column(column);
    return index ? AsOptionalInt64(*index) : std::nullopt;
}
double TQuery::AsDouble(std::string_view column) const {
    const auto index = Column(column);
    return index ? AsDouble(*index) : 0.0;
}
std::optional<std::string> TQuery::AsDecimalText(std::string_view column) const {
    const auto index = Column(column);
    return index ? AsDecimalText(*index) : std::nullopt;
}
std::optional<std::string> TQuery::AsBytes(std::string_view column) const {
    const auto index = Column(column);
    return index ? AsBytes(*index) : std::nullopt;
}

void TQuery::Fail(unsigned errorNumber, std::string text) {
    lastErrorNumber_ = errorNumber;
    lastError_ = MaskSecrets(std::move(text));
}

// Both the value and its form after conversion to cp1250 and back are replaced, because the two
// can differ when the value has characters outside cp1250.
std::string TQuery::MaskSecrets(std::string text) const {
    bool anySecret = false;
    for (const auto& [name, param] : params_) {
        if (!param.Secret || !param.Assigned)
            continue;
        anySecret = true;
        if (const auto* value = std::get_if<std::string>(&param.Value)) {
            ReplaceAll(text, *value, kSecretMask);
            ReplaceAll(text, Cp1250ToUtf8(Utf8ToCp1250(*value)), kSecretMask);
        } else if (const auto* number = std::get_if<std::int64_t>(&param.Value)) {
            ReplaceAll(text, std::to_string(*number), kSecretMask);
        }
    }
    // Server messages quote a piece of the statement or a value ("near '...'",
    // "Duplicate entry '...'"), possibly cut short or escaped; with a secret bound, nothing
    // between the quotes is shown.
    if (anySecret) {
        const auto first = text.find('\'');
        const auto last = text.rfind('\'');
        // Everything between the first and the last quote goes: "Duplicate entry 'abc' for key
        // 'PRIMARY'" becomes "Duplicate entry '***'".
        if (first != std::string::npos && last > first)
            text.replace(first + 1, last - first - 1, kSecretMask);
    }
    return text;
}

bool TQuery::AppendValue(std::string& statement, const TParamValue& param) {
    if (std::holds_alternative<std::monostate>(param.Value)) {
        statement += "NULL";
    } else if (const auto* number = std::get_if<std::int64_t>(&param.Value)) {
        statement += std::to_string(*number);
    } else if (const auto* real = std::get_if<double>(&param.Value)) {
        // A non-finite double has no SQL literal, so it is bound as NULL.
        if (!std::isfinite(*real)) {
            statement += "NULL";
        } else {
            char buffer[64];
            // to_chars writes the shortest text that reads back as the same double, with a point
            // whatever the locale; 64 chars is ample for that.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, *real);
            statement.append(buffer, result.ptr);
        }
    } else if (param.Blob) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto& bytes = std::get<std::string>(param.Value);
        statement += "X'";
        // Each byte becomes two hex digits, so bytes 0x0A and 0xFF are written as X'0AFF' and need
        // no escaping or code-page conversion.
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            statement.push_back(kHex[byte >> 4]);
            statement.push_back(kHex[byte & 0x0F]);
        }
        statement += "'";
    } else {
        const auto text = Utf8ToCp1250(std::get<std::string>(param.Value));
        // The escape function needs room for every byte doubled plus a terminator.
        std::string escaped(text.size() * 2 + 1, '\0');
        // The client escapes for the connection's code page and the server's
        // NO_BACKSLASH_ESCAPES mode, so the value always stays inside its literal.
        const unsigned long length = mysql_real_escape_string(connection_->Handle(), escaped.data(),
                                                              text.data(), text.size());
        // The function returns -1 when it cannot escape for the connection.
        if (length == static_cast<unsigned long>(-1))
            return false;
        statement += '\'';
        statement.append(escaped.data(), length);
        statement += '\'';
    }
    return true;
}

bool TQuery::BuildStatement(std::string& statement) {
    if (!pieces_)
        pieces_ = CachedPieces(sql_);
    statement.clear();
    statement.reserve(sql_.size() + 32);
    for (const auto& piece : *pieces_) {
        statement += piece.Text;
        if (piece.Param.empty())
            continue;
        // Every occurrence of a name reads the same value; the parsed names are upper case and the
        // lookup ignores case.
        const auto found = params_.find(piece.Param);
        // A forgotten value must not quietly become NULL in a stored row.
        if (found == params_.end() || !found->second.Assigned) {
            Fail(CR_UNKNOWN_ERROR, "No value for parameter " + piece.Param);
            return false;
        }
        if (!AppendValue(statement, found->second)) {
            Fail(CR_UNKNOWN_ERROR, "Cannot bind parameter " + piece.Param);
            return false;
        }
    }
    return true;
}

bool TQuery::Run(bool bindParams, bool expectResult) {
    // Clearing the old result first means a failed run never leaves stale rows behind.
    Close();
    lastErrorNumber_ = 0;
    lastError_.clear();
    affectedRows_ = 0;
    lastInsertId_ = 0;
    if (!connection_ || !connection_->Connected()) {
        Fail(CR_SERVER_GONE_ERROR, "Not connected");
        return false;
    }
    if (connection_->TransactionLost()) {
        // The server threw the open transaction away; anything run now would be committed
        // on its own.
        Fail(connection_->TransactionLostError(),
             "Transaction was rolled back by the server; roll back and start again");
        return false;
    }
    MYSQL* handle = connection_->Handle();
    std::string statement;
    if (bindParams) {
        if (!BuildStatement(statement))
            return false;
    } else {
        // Without binding, the text goes out only converted to cp1250, so ":NAME" reaches the
        // server literally.
        statement = Utf8ToCp1250(sql_);
    }
    auto failFromClient = [&] {
        const unsigned number = mysql_errno(handle);
        Fail(number, mysql_error(handle));
        // The error number is also passed to the connection.
        connection_->NoteStatementError(number);
        return false;
    };
    if (mysql_real_query(handle, statement.data(), statement.size()) != 0)
        return failFromClient();
    MYSQL_RES* result = mysql_store_result(handle);
    // A null result with fields to return means reading it failed; with no fields the statement
    // simply returns no rows, and its affected-row count is read instead.
    if (!result && mysql_field_count(handle) > 0)
        return failFromClient();
    lastInsertId_ = mysql_insert_id(handle);
    if (!result)
        affectedRows_ = mysql_affected_rows(handle);
    // A result that was not asked for is freed unread and active_ stays false.
    if (result && expectResult) {
        const unsigned columnCount = mysql_num_fields(result);
        const MYSQL_FIELD* fields = mysql_fetch_fields(result);
        columns_.reserve(columnCount);
        for (unsigned i = 0; i < columnCount; ++i)
            columns_.push_back({Cp1250ToUtf8(fields[i].name), NeedsDecoding(fields[i])});
        rowCount_ = static_cast<std::size_t>(mysql_num_rows(result));
        cells_.reserve(rowCount_ * columnCount);
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            const unsigned long* lengths = mysql_fetch_lengths(result);
            for (unsigned i = 0; i < columnCount; ++i) {
                // Lengths are used rather than stopping at the first zero byte, so blob cells keep
                // every byte; a null pointer is SQL NULL.
                if (row[i])
                    cells_.emplace_back(std::string(row[i], lengths[i]));
                else
                    cells_.emplace_back(std::nullopt);
            }
        }
        active_ = true;
    }
    if (result)
        mysql_free_result(result);
    // A procedure call ends with a status result; the connection accepts nothing else until
    // every result is read.
    while (mysql_more_results(handle)) {
        // The loop reads positive as an error, negative as no further result and zero as a result
        // waiting to be read.
        const int next = mysql_next_result(handle);
        if (next > 0)
            return failFromClient();
        if (next < 0)
            break;
        if (MYSQL_RES* more = mysql_store_result(handle))
            mysql_free_result(more);
    }
    // Asking for rows from a statement that gave no result set is an error, even though the
    // statement itself succeeded.
    if (expectResult && !active_) {
        Fail(kNoResultSetErrorNumber, std::string(kNoResultSetError));
        return false;
    }
    return true;
}

} // namespace vesk
