#include "data/QueryDataset.h"

#include "data/TDataset.h"
#include "data/TQuery.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace vesk {

std::unique_ptr<TDataset>
QueryToDataset(TQuery& query, std::initializer_list<std::string_view> wholeNumberColumns) {
    auto dataset = std::make_unique<TDataset>();
    // A name the result repeats (a join of two tables' ID) keeps its first column.
    std::vector<std::optional<std::size_t>> target(query.ColumnCount());
    for (std::size_t i = 0; i < query.ColumnCount(); ++i) {
        const auto& name = query.ColumnName(i);
        const bool whole = std::any_of(
            wholeNumberColumns.begin(), wholeNumberColumns.end(),
            [&](std::string_view wanted) { return SameNameIgnoringCase(name, wanted); });
        if (dataset->AddColumn(name, whole ? TFieldType::Integer : TFieldType::Text))
            target[i] = dataset->ColumnCount() - 1;
    }
    for (query.First(); !query.Eof(); query.Next()) {
        dataset->Append();
        for (std::size_t i = 0; i < query.ColumnCount(); ++i) {
            if (!target[i] || query.IsNull(i))
                continue;
            const auto column = *target[i];
            // A text column takes every text and an integer column every integer.
            (void)(dataset->Columns()[column].Type == TFieldType::Integer
                       ? dataset->SetField(column, TFieldValue(query.AsInt64(i)))
                       : dataset->SetField(column, TFieldValue(query.AsText(i))));
        }
    }
    query.First();
    dataset->First();
    return dataset;
}

} // namespace vesk
