#pragma once

// Row helpers shared by the accommodation data-access objects: datasets of list queries,
// insert statements and new ids drawn as "largest + 1". Dates and amounts are bound and read
// with the document layer's helpers (documents/DocSqlValues.h).

#include "data/TDataset.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vesk {

class TDbConnection;
class TQuery;

/// The rows of a list query as a dataset. Column types follow their names: ids, counts and
/// colours are integers, `DATE_*` columns date-times, prices and amounts money, the rest text.
[[nodiscard]] std::unique_ptr<TDataset> RowsToDataset(TQuery& query);

/// "INSERT INTO table (columns) VALUES (:columns)", every value a parameter named like its
/// column. With `updateOnDuplicate` an existing row of the same key is updated in place
/// (columns not listed keep their values, unlike a REPLACE that would reset them).
[[nodiscard]] std::string InsertSql(std::string_view table,
                                    std::span<const std::string_view> columns,
                                    bool updateOnDuplicate);

/// Writes a new row under the id "largest `ID` of `table` + 1". `run` binds and runs the
/// INSERT with the given id and returns whether it ran; when another workstation took the
/// id first (duplicate key), a new id is drawn and the insert repeated. The id used, 0 when
/// the write failed. `table` is the program's own table name, never outside input.
[[nodiscard]] int InsertWithNextId(TDbConnection& connection, std::string_view table,
                                   const std::function<bool(TQuery& query, int id)>& run);

} // namespace vesk
