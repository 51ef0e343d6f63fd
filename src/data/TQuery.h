#pragma once

#include "data/TDbErrorKind.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace vesk {

class TDbConnection;

/// A statement on one connection with named parameters and the rows of its last result.
///
/// Parameters are written as a colon and a name (`:ID`); a colon inside quoted text, inside
/// a backtick identifier, in a comment or in `:=` is not one, and a name may appear more
/// than once. Values are bound on the client: texts are converted to cp1250 and escaped by
/// the client library for the connection, numbers are written as numbers, so a value can
/// never change what the statement does. Names of parameters and columns ignore case.
///
/// Result texts arrive in the column's code page and are handed out as UTF-8. Run it with
/// `ExecQuery` or `ExecQueryParam`; the query never raises.
///
/// The same statements run again and again (every receipt item, every product look-up), so
/// a statement's parameters are found once per SQL text for the whole process, and a
/// result's column names are indexed once, on the first access by name.
class TQuery {
public:
    explicit TQuery(TDbConnection* connection, std::string sql = {});
    // The column index refers to the query's own result.
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    [[nodiscard]] TDbConnection* Connection() const { return connection_; }
    void SetSql(std::string sql);
    [[nodiscard]] const std::string& Sql() const { return sql_; }
    /// The distinct parameter names of `Sql()` in the order they first appear.
    [[nodiscard]] std::vector<std::string> ParamNames() const;
    /// The parameter names `sql` would have (for tools and tests).
    [[nodiscard]] static std::vector<std::string> ParamNamesOf(std::string_view sql);

    void SetParam(std::string_view name, std::string_view text);
    void SetParam(std::string_view name, const char* text) {
        SetParam(name, std::string_view(text));
    }
    void SetParam(std::string_view name, const std::string& text) {
        SetParam(name, std::string_view(text));
    }
    void SetParam(std::string_view name, std::int64_t number);
    void SetParam(std::string_view name, int number) { SetParam(name, std::int64_t{number}); }
    void SetParam(std::string_view name, double number);
    /// Empty binds SQL NULL.
    void SetParam(std::string_view name, const std::optional<std::string>& text);
    void SetParam(std::string_view name, const std::optional<std::int64_t>& number);
    void SetParamNull(std::string_view name);
    /// Bytes bound as they are, without code-page conversion (file contents).
    void SetParamBlob(std::string_view name, std::string_view bytes);
    /// A secret parameter's value never appears in a log line or an error text.
    void SetParamSecret(std::string_view name, bool secret = true);
    void ClearParams() { params_.clear(); }

    /// Discards the last result.
    void Close();
    /// True when the last run opened a result set (rows may still be 0).
    [[nodiscard]] bool Active() const { return active_; }
    [[nodiscard]] std::size_t RowCount() const { return rowCount_; }
    [[nodiscard]] std::size_t ColumnCount() const { return columns_.size(); }
    [[nodiscard]] const std::string& ColumnName(std::size_t column) const;
    [[nodiscard]] std::optional<std::size_t> FindColumn(std::string_view name) const;

    // The cursor over the rows of the last result.
    void First() { row_ = 0; }
    void Next() {
        if (row_ < rowCount_)
            ++row_;
    }
    [[nodiscard]] bool Eof() const { return row_ >= rowCount_; }
    [[nodiscard]] std::size_t RecNo() const { return row_; }
    /// Moves the cursor; false when `row` is past the end.
    bool MoveTo(std::size_t row);

    // Values of the current row, by column index or name. An unknown column, a row past the
    // end or NULL gives the empty value (empty text, 0, nullopt); an unknown name is logged.
    [[nodiscard]] bool IsNull(std::size_t column) const;
    [[nodiscard]] bool IsNull(std::string_view column) const;
    [[nodiscard]] std::string AsText(std::size_t column) const;
    [[nodiscard]] std::string AsText(std::string_view column) const;
    [[nodiscard]] std::optional<std::string> AsOptionalText(std::size_t column) const;
    [[nodiscard]] std::optional<std::string> AsOptionalText(std::string_view column) const;
    /// Integer columns; a decimal text is rounded to the nearest integer, other text gives 0.
    [[nodiscard]] std::int64_t AsInt64(std::size_t column) const;
    [[nodiscard]] std::int64_t AsInt64(std::string_view column) const;
    [[nodiscard]] std::optional<std::int64_t> AsOptionalInt64(std::size_t column) const;
    [[nodiscard]] std::optional<std::int64_t> AsOptionalInt64(std::string_view column) const;
    [[nodiscard]] double AsDouble(std::size_t column) const;
    [[nodiscard]] double AsDouble(std::string_view column) const;
    /// The value exactly as the server wrote it (decimal columns keep every digit, so an exact
    /// amount can be built from it); nullopt for NULL.
    [[nodiscard]] std::optional<std::string> AsDecimalText(std::size_t column) const;
    [[nodiscard]] std::optional<std::string> AsDecimalText(std::string_view column) const;
    /// The stored bytes without code-page conversion (blobs).
    [[nodiscard]] std::optional<std::string> AsBytes(std::size_t column) const;
    [[nodiscard]] std::optional<std::string> AsBytes(std::string_view column) const;

    [[nodiscard]] std::uint64_t AffectedRows() const { return affectedRows_; }
    [[nodiscard]] std::uint64_t LastInsertId() const { return lastInsertId_; }

    [[nodiscard]] unsigned LastErrorNumber() const { return lastErrorNumber_; }
    /// The last error, with the values of secret parameters masked.
    [[nodiscard]] const std::string& LastError() const { return lastError_; }
    [[nodiscard]] TDbErrorKind LastErrorKind() const { return ClassifyDbError(lastErrorNumber_); }

    /// Sends `Sql()` once: with `bindParams` the parameters are bound first. With
    /// `expectResult` the statement must return a result set, which becomes the query's rows;
    /// otherwise any result is discarded. False with `LastError()` filled on failure. The
    /// query helpers add timing, logging and reconnection on top.
    [[nodiscard]] bool Run(bool bindParams, bool expectResult);

    /// The client error text for an opened statement that returned no result set.
    static constexpr std::string_view kNoResultSetError = "Can not open a Resultset";
    /// Its error number (the client library's "no result set" code).
    static constexpr unsigned kNoResultSetErrorNumber = 2053;

private:
    struct TParamValue {
        // monostate: set to NULL; the string alternatives are text and blob.
        std::variant<std::monostate, std::string, std::int64_t, double> Value;
        bool Blob = false;
        bool Assigned = false;
        bool Secret = false;
    };
    struct TColumn {
        std::string Name;
        bool Decode = true; // cp1250 text to convert; false for UTF-8 and binary columns
    };
    struct TSqlPiece {
        std::string Text;  // SQL text (cp1250) before the parameter
        std::string Param; // upper-case name, empty for the tail
    };
    using TSqlPieces = std::vector<TSqlPiece>;
    // Names of parameters and columns compare without regard to ASCII letter case; lookups
    // take a string_view, so finding a name copies nothing.
    struct TNameHash {
        using is_transparent = void;
        [[nodiscard]] std::size_t operator()(std::string_view name) const;
    };
    struct TNameEqual {
        using is_transparent = void;
        [[nodiscard]] bool operator()(std::string_view a, std::string_view b) const;
    };

    [[nodiscard]] TParamValue& Param(std::string_view name);
    [[nodiscard]] bool BuildStatement(std::string& statement);
    [[nodiscard]] bool AppendValue(std::string& statement, const TParamValue& param);
    [[nodiscard]] std::string MaskSecrets(std::string text) const;
    void Fail(unsigned errorNumber, std::string text);
    [[nodiscard]] const std::optional<std::string>* Cell(std::size_t column) const;
    [[nodiscard]] std::optional<std::size_t> Column(std::string_view name) const;
    [[nodiscard]] std::string Decoded(std::size_t column, const std::string& raw) const;
    [[nodiscard]] static TSqlPieces Parse(std::string_view sql);
    /// The parsed, cp1250-converted pieces of `sql`, shared by every query with that text.
    [[nodiscard]] static std::shared_ptr<const TSqlPieces> CachedPieces(const std::string& sql);

    TDbConnection* connection_;
    std::string sql_;
    std::shared_ptr<const TSqlPieces> pieces_;
    // Hashed, not ordered: a 20-line receipt binds 440 values, each found twice.
    std::unordered_map<std::string, TParamValue, TNameHash, TNameEqual> params_;

    bool active_ = false;
    std::vector<TColumn> columns_;
    // Column name -> first column of that name; built on the first access by name.
    mutable std::unordered_map<std::string, std::size_t, TNameHash, TNameEqual> columnIndex_;
    std::vector<std::optional<std::string>> cells_; // row-major
    std::size_t rowCount_ = 0;
    std::size_t row_ = 0;
    std::uint64_t affectedRows_ = 0;
    std::uint64_t lastInsertId_ = 0;
    unsigned lastErrorNumber_ = 0;
    std::string lastError_;
};

} // namespace vesk
