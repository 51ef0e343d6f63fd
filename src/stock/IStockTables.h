#pragma once

// What the stock data access needs from the general tables: database variables. The general
// table manager provides them (TTableManagerStockTables).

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
};

} // namespace vesk
