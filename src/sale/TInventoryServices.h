#pragma once

#include "sale/IInventoryServices.h"

#include <memory>

namespace vesk {

class TDocManager;
class TDocument;
class TStockManager;

/// The counting screen's services over the stock and document managers.
class TInventoryServices : public IInventoryServices {
public:
    /// Neither is owned.
    TInventoryServices(TStockManager& stock, TDocManager& documents);

    [[nodiscard]] std::optional<TSaleProduct> ProductByEan(std::string_view ean) override;
    [[nodiscard]] std::optional<TSaleProduct> ProductById(int id) override;
    [[nodiscard]] bool SaveDocument(TDocument& document) override;

    /// The open working inventory ("INVENTORY_WORK") of `businessYear` that the start-up of
    /// a till in inventory mode counts on; null unless there is exactly one.
    [[nodiscard]] std::unique_ptr<TDocument> OpenInventory(int businessYear);

private:
    TStockManager& stock_;
    TDocManager& documents_;
};

} // namespace vesk
