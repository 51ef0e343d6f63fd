#pragma once

#include "sale/IInventoryServices.h"

namespace vesk {

class TDocManager;
class TStockManager;

/// The counting screen's services over the stock and document managers.
class TInventoryServices : public IInventoryServices {
public:
    /// Neither is owned.
    TInventoryServices(TStockManager& stock, TDocManager& documents);

    [[nodiscard]] std::optional<TSaleProduct> ProductByEan(std::string_view ean) override;
    [[nodiscard]] std::optional<TSaleProduct> ProductById(int id) override;
    [[nodiscard]] bool SaveDocument(TDocument& document) override;

private:
    TStockManager& stock_;
    TDocManager& documents_;
};

} // namespace vesk
