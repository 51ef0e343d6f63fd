#pragma once

// What the stock data access needs from the general tables: database variables and the
// largest stored id. The general table manager provides them (TTableManagerStockTables).

#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

class IStockTables {
public:
    virtual ~IStockTables() = default;
    /// The value of the database variable `key`, `defaultValue` when it is not stored.
    [[nodiscard]] virtual std::string GetVariable(std::string_view key,
                                                  std::string_view defaultValue) = 0;
    /// Stores `value` under `key`; false (logged) when the write failed.
    [[nodiscard]] virtual bool SetVariable(std::string_view key, std::string_view value) = 0;
    /// The largest value of `column` in `table` (program-given names), 0 for an empty table
    /// and -1 when the look-up failed.
    [[nodiscard]] virtual std::int64_t GetMax(std::string_view table, std::string_view column) = 0;
};

} // namespace vesk
