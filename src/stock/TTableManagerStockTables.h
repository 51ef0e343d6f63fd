#pragma once

#include "stock/IStockTables.h"

namespace vesk {

class TTableManager;

/// The stock data access's variables taken from the process's general table
/// manager, so they share its cache and its notices to the other workstations.
class TTableManagerStockTables final : public IStockTables {
public:
    /// `tables` is not owned and must outlive the object.
    explicit TTableManagerStockTables(TTableManager& tables);

    /// The stored value; `defaultValue` when the variable is missing or empty.
    [[nodiscard]] std::string GetVariable(std::string_view key,
                                          std::string_view defaultValue) override;
    [[nodiscard]] bool SetVariable(std::string_view key, std::string_view value) override;

private:
    TTableManager& tables_;
};

} // namespace vesk
