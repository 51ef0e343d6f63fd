/*
 * Holds a table in memory: a list of columns, an upper-cased name index into that list, rows as
 * vectors with one TFieldValue per column, and a cursor index. Every write goes through ConvertTo
 * with the column's type, so stored values always have that type. Reads outside the rows or
 * columns return a shared static NULL value rather than failing. Navigation only moves cursor_,
 * which may sit at RowCount to mean past the end.
 */
#include "data/TDataset.h"

#include <cctype>

namespace vesk {
namespace {

// Returned by reference for any missing row or column; being static, such references stay valid.
const TFieldValue kNull;

} // namespace

// Empty or case-duplicate names are dropped without notice, because the result of AddColumn is
// discarded.
TDataset::TDataset(std::vector<TDatasetColumn> columns) {
    for (auto& column : columns) {
        (void)AddColumn(column.Name, column.Type);
    }
}

// Bytes are passed to toupper through unsigned char so high bytes are never negative; "id" and
// "Id" both give "ID".
std::string TDataset::Key(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

bool TDataset::AddColumn(const std::string& name, TFieldType type) {
    // The index entry is made before the push, so the position stored is the column's future slot;
    // a taken name fails in emplace and changes nothing.
    if (name.empty() || !index_.emplace(Key(name), columns_.size()).second) {
        return false;
    }
    columns_.push_back({name, type});
    // Widens every existing row with a default value so each row keeps exactly one value per
    // column.
    for (auto& row : rows_) {
        row.emplace_back();
    }
    return true;
}

bool TDataset::HasColumn(std::string_view name) const {
    return FindColumn(name).has_value();
}

std::optional<std::size_t> TDataset::FindColumn(std::string_view name) const {
    const auto found = index_.find(Key(name));
    if (found == index_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void TDataset::Append() {
    rows_.emplace_back(columns_.size());
    cursor_ = rows_.size() - 1;
}

bool TDataset::Delete() {
    if (Eof()) {
        return false;
    }
    // After the erase, the same index names the following row; deleting the last row leaves
    // cursor_ == size, i.e. Eof.
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(cursor_));
    return true;
}

void TDataset::Clear() {
    rows_.clear();
    cursor_ = 0;
}

void TDataset::First() {
    cursor_ = 0;
}

void TDataset::Last() {
    // With no rows the cursor is 0, which equals the size, so Eof is true.
    cursor_ = rows_.empty() ? 0 : rows_.size() - 1;
}

void TDataset::Next() {
    // Stops at the past-the-end position and never moves beyond it.
    if (cursor_ < rows_.size()) {
        ++cursor_;
    }
}

void TDataset::Prior() {
    if (cursor_ > 0) {
        --cursor_;
    }
}

bool TDataset::MoveTo(std::size_t row) {
    if (row >= rows_.size()) {
        return false;
    }
    cursor_ = row;
    return true;
}

bool TDataset::SetField(std::string_view name, const TFieldValue& value) {
    const auto column = FindColumn(name);
    return column && SetField(*column, value);
}

bool TDataset::SetField(std::size_t column, const TFieldValue& value) {
    if (Eof() || column >= columns_.size()) {
        return false;
    }
    // The converted copy is stored; on failure the row keeps its old value.
    auto converted = value.ConvertTo(columns_[column].Type);
    if (!converted) {
        return false;
    }
    rows_[cursor_][column] = std::move(*converted);
    return true;
}

const TFieldValue& TDataset::Field(std::string_view name) const {
    const auto column = FindColumn(name);
    return column ? Field(*column) : kNull;
}

const TFieldValue& TDataset::Field(std::size_t column) const {
    // Without a current row cursor_ is out of range, so At returns the shared NULL value.
    return At(cursor_, column);
}

const TFieldValue& TDataset::At(std::size_t row, std::size_t column) const {
    if (row >= rows_.size() || column >= columns_.size()) {
        return kNull;
    }
    return rows_[row][column];
}

bool TDataset::Locate(std::string_view name, const TFieldValue& value) {
    const auto column = FindColumn(name);
    if (!column) {
        return false;
    }
    // The search value is converted once, then compared with == in row order; the first match
    // wins.
    const auto wanted = value.ConvertTo(columns_[*column].Type);
    if (!wanted) {
        return false;
    }
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row][*column] == *wanted) {
            cursor_ = row;
            return true;
        }
    }
    return false;
}

} // namespace vesk
