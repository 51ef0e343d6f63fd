/*
 * Converts the rows of a list query into a dataset whose column types are chosen from column
 * names, builds INSERT statements with one named parameter per column, and inserts rows under an
 * id read as the table's largest ID plus one. RowsToDataset walks the query from its first row and
 * leaves the dataset on its first row. InsertWithNextId reads the id, hands a fresh query and that
 * id to the caller's run, and repeats only on a duplicate key.
 */
#include "accommodation/HostelRows.h"

#include "data/ExecQuery.h"
#include "data/TQuery.h"
#include "documents/DocSqlValues.h"
#include "log/Log.h"

#include <algorithm>
#include <array>

namespace vesk {
namespace {

// The number of id draws before InsertWithNextId gives up and returns 0.
constexpr int kMaxIdDraws = 10;

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Names are compared exactly and in this order: amounts first, then EXTERNAL_ID as text before the
// "_ID" suffix rule could make it an integer. "ROOM_ID" and "BG_COLOR" become integers,
// "DATE_FROM" a date-time, and anything unmatched text.
TFieldType ColumnType(std::string_view name) {
    static constexpr std::array<std::string_view, 8> amounts = {
        "PRICE",  "TOTAL_PRICE", "PAYED_AMOUNT", "TURTAX_AMOUNT",
        "MARGIN", "SUM",         "AMOUNT",       "VALUE"};
    static constexpr std::array<std::string_view, 14> integers = {
        "ID",       "IDX",          "RES_IDX",     "CAPACITY",      "STATUS",
        "COLOR",    "ITEM_STATUS",  "SOURCE_TYPE", "ADULTS",        "TEENS",
        "CHILDREN", "PAYMENT_MODE", "MONTH_FROM",  "GROUP_CAPACITY"};
    static constexpr std::array<std::string_view, 4> moreIntegers = {"DAY_FROM", "MONTH_TO",
                                                                     "DAY_TO", "PERSONS"};
    if (std::find(amounts.begin(), amounts.end(), name) != amounts.end())
        return TFieldType::Money;
    if (name == "EXTERNAL_ID")
        return TFieldType::Text;
    if (std::find(integers.begin(), integers.end(), name) != integers.end()
        || std::find(moreIntegers.begin(), moreIntegers.end(), name) != moreIntegers.end()
        || EndsWith(name, "_ID") || EndsWith(name, "_COLOR"))
        return TFieldType::Integer;
    if (name.starts_with("DATE_") || name == "BIRTH_DATE")
        return TFieldType::DateTime;
    return TFieldType::Text;
}

} // namespace

std::unique_ptr<TDataset> RowsToDataset(TQuery& query) {
    std::vector<TDatasetColumn> columns;
    for (std::size_t i = 0; i < query.ColumnCount(); ++i)
        columns.push_back({query.ColumnName(i), ColumnType(query.ColumnName(i))});
    auto dataset = std::make_unique<TDataset>(columns);
    for (query.First(); !query.Eof(); query.Next()) {
        dataset->Append();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // A NULL value is not written, so the field keeps whatever Append gave it.
            if (query.IsNull(i))
                continue;
            switch (columns[i].Type) {
            case TFieldType::Integer:
                (void)dataset->SetField(i, TFieldValue(query.AsInt64(i)));
                break;
            // Money and date-time values are read by column name through the document layer's
            // helpers, not by index.
            case TFieldType::Money:
                (void)dataset->SetField(i, TFieldValue(MoneyOf(query, columns[i].Name)));
                break;
            case TFieldType::DateTime:
                (void)dataset->SetField(i, TFieldValue(DateTimeOf(query, columns[i].Name)));
                break;
            default:
                (void)dataset->SetField(i, TFieldValue(query.AsText(i)));
                break;
            }
        }
    }
    // Leaves the dataset on its first row for the caller.
    dataset->First();
    return dataset;
}

std::string InsertSql(std::string_view table, std::span<const std::string_view> columns,
                      bool updateOnDuplicate) {
    std::string names;
    std::string values;
    std::string updates;
    for (const auto column : columns) {
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        names += column;
        values += ":" + std::string(column);
        // ID goes into the column and value lists but never into the update list, so a duplicate
        // key keeps the row's ID. Columns ID and NAME give "... ON DUPLICATE KEY UPDATE NAME =
        // VALUES(NAME)".
        if (column == "ID")
            continue;
        if (!updates.empty())
            updates += ", ";
        updates += std::string(column) + " = VALUES(" + std::string(column) + ")";
    }
    std::string sql =
        "INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + values + ")";
    if (updateOnDuplicate)
        sql += " ON DUPLICATE KEY UPDATE " + updates;
    return sql;
}

int InsertWithNextId(TDbConnection& connection, std::string_view table,
                     const std::function<bool(TQuery& query, int id)>& run) {
    for (int draw = 0; draw < kMaxIdDraws; ++draw) {
        // COALESCE makes an empty table give 1. With a largest ID of 41 the first draw tries 42;
        // if another workstation inserted 42 first, the next draw reads 43.
        auto next =
            NewQuery("NextId", &connection,
                     "SELECT COALESCE(MAX(ID), 0) + 1 AS NEXT_ID FROM " + std::string(table));
        if (!ExecQueryParam(next.get()))
            return 0;
        next->First();
        const int id = static_cast<int>(next->AsInt64("NEXT_ID"));
        auto insert = NewQuery("Insert", &connection);
        if (run(*insert, id))
            return id;
        // Any failure other than a duplicate key ends the insert at once with 0.
        if (insert->LastErrorKind() != TDbErrorKind::DuplicateKey)
            return 0;
        LogMessage(2, "(InsertWithNextId) " + std::string(table) + " ID=" + std::to_string(id)
                          + " taken by another workstation, drawing a new one");
    }
    return 0;
}

} // namespace vesk
