#pragma once

#include "stock/IStockTables.h"

namespace vesk {

class TDbConnection;

/// Database variables and maxima read straight from the shared tables on one connection.
class TStockTables final : public IStockTables {
public:
    explicit TStockTables(TDbConnection* connection);

    [[nodiscard]] std::string GetVariable(std::string_view key,
                                          std::string_view defaultValue) override;
    [[nodiscard]] bool SetVariable(std::string_view key, std::string_view value) override;
    [[nodiscard]] std::int64_t GetMax(std::string_view table, std::string_view column) override;

private:
    TDbConnection* connection_;
};

} // namespace vesk
