#pragma once

#include "stock/IStockTables.h"

namespace vesk {

class TTableManager;

/// The stock data access's variables and maxima taken from the process's general table
/// manager, so they share its cache and its notices to the other workstations.
class TTableManagerStockTables final : public IStockTables {
public:
    /// `tables` is not owned and must outlive the object.
    explicit TTableManagerStockTables(TTableManager& tables);

    /// The stored value; `defaultValue` when the variable is missing or empty.
    [[nodiscard]] std::string GetVariable(std::string_view key,
                                          std::string_view defaultValue) override;
    [[nodiscard]] bool SetVariable(std::string_view key, std::string_view value) override;
    /// The general manager reports a failed look-up as 0; a new id drawn from it then fails
    /// on the key and is drawn again.
    [[nodiscard]] std::int64_t GetMax(std::string_view table, std::string_view column) override;

private:
    TTableManager& tables_;
};

} // namespace vesk
