#include "stock/TTableManagerStockTables.h"

#include "data/TTableManager.h"

namespace vesk {

TTableManagerStockTables::TTableManagerStockTables(TTableManager& tables)
    : tables_(tables) {}

std::string TTableManagerStockTables::GetVariable(std::string_view key,
                                                  std::string_view defaultValue) {
    auto value = tables_.GetVariable(std::string(key), false);
    return value.empty() ? std::string(defaultValue) : value;
}

bool TTableManagerStockTables::SetVariable(std::string_view key, std::string_view value) {
    // Stock and list modes concern every workstation: the cached lists are refreshed.
    return tables_.SetVariable(std::string(key), std::string(value), true);
}

} // namespace vesk
