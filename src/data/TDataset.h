#pragma once

#include "data/TDatasetColumn.h"
#include "data/TFieldValue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vesk {

/// An in-memory table of typed columns with a cursor: what a query returns, what a cached
/// lookup list holds and what screens and report templates read a document from.
///
/// Values written into a column are converted to its type (an amount into a float column
/// becomes currency units, "1" into a boolean column becomes true); a write that names a
/// missing column or whose value has no form of the column's type fails and changes nothing.
/// Reading a missing column gives NULL. Column names match without regard to letter case.
///
/// The cursor is on a row or past the end (`Eof`). Rows are counted from 0, as the query
/// object counts them; past the end `RecNo` equals `RowCount`.
class TDataset {
public:
    TDataset() = default;
    explicit TDataset(std::vector<TDatasetColumn> columns);

    // --- columns ---------------------------------------------------------------------
    /// Adds a column at the end (existing rows get NULL); false when the name is taken.
    [[nodiscard]] bool AddColumn(const std::string& name, TFieldType type);
    [[nodiscard]] bool HasColumn(std::string_view name) const;
    /// Position of the column, or nullopt.
    [[nodiscard]] std::optional<std::size_t> FindColumn(std::string_view name) const;
    [[nodiscard]] const std::vector<TDatasetColumn>& Columns() const { return columns_; }
    [[nodiscard]] std::size_t ColumnCount() const { return columns_.size(); }

    // --- rows and cursor -------------------------------------------------------------
    [[nodiscard]] std::size_t RowCount() const { return rows_.size(); }
    [[nodiscard]] bool IsEmpty() const { return rows_.empty(); }
    /// Appends a row of NULLs and puts the cursor on it.
    void Append();
    /// Removes the current row; the cursor stays at the same position (the next row).
    [[nodiscard]] bool Delete();
    /// Removes every row; the columns stay.
    void Clear();

    void First();
    void Last();
    void Next();
    void Prior();
    [[nodiscard]] bool Eof() const { return cursor_ >= rows_.size(); }
    [[nodiscard]] bool Bof() const { return cursor_ == 0; }
    [[nodiscard]] std::size_t RecNo() const { return cursor_; }
    /// Moves to row `row` (from 0); false, cursor unchanged, when there is no such row.
    [[nodiscard]] bool MoveTo(std::size_t row);

    // --- fields of the current row -----------------------------------------------------
    /// False when there is no current row, no such column, or the value does not convert.
    [[nodiscard]] bool SetField(std::string_view name, const TFieldValue& value);
    [[nodiscard]] bool SetField(std::size_t column, const TFieldValue& value);
    /// The value on the current row; NULL without a current row or column.
    [[nodiscard]] const TFieldValue& Field(std::string_view name) const;
    [[nodiscard]] const TFieldValue& Field(std::size_t column) const;
    /// The value in row `row` (0-based) and column `column`; NULL when out of range.
    [[nodiscard]] const TFieldValue& At(std::size_t row, std::size_t column) const;

    [[nodiscard]] bool IsNull(std::string_view name) const { return Field(name).IsNull(); }
    [[nodiscard]] std::string AsText(std::string_view name) const { return Field(name).AsText(); }
    [[nodiscard]] std::int64_t AsInt64(std::string_view name) const {
        return Field(name).AsInt64();
    }
    [[nodiscard]] Money AsMoney(std::string_view name) const { return Field(name).AsMoney(); }
    [[nodiscard]] double AsDouble(std::string_view name) const { return Field(name).AsDouble(); }
    [[nodiscard]] TDateTime AsDateTime(std::string_view name) const {
        return Field(name).AsDateTime();
    }
    [[nodiscard]] bool AsBoolean(std::string_view name) const { return Field(name).AsBoolean(); }

    /// Moves the cursor to the first row whose column equals `value` (compared after
    /// converting it to the column's type; text compares exactly) and returns true; false
    /// leaves the cursor where it was.
    [[nodiscard]] bool Locate(std::string_view name, const TFieldValue& value);

private:
    static std::string Key(std::string_view name);

    std::vector<TDatasetColumn> columns_;
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<std::vector<TFieldValue>> rows_;
    std::size_t cursor_ = 0;
};

} // namespace vesk
