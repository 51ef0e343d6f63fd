#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>

namespace vesk {

class TDataset;
class TQuery;

/// Every row of the query's last result as a new dataset (cursor on the first row). Columns
/// named in `wholeNumberColumns` (any letter case) become integer columns so grids can sort
/// and tick them; all others hold the texts as read, NULL staying NULL. The query's cursor
/// ends on its first row.
[[nodiscard]] std::unique_ptr<TDataset>
QueryToDataset(TQuery& query, std::initializer_list<std::string_view> wholeNumberColumns = {});

} // namespace vesk
