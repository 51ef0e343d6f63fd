/*
 * Serves the inventory counting screen from the stock and document managers. A scanned code is
 * matched on the stock view's EAN column, and the first match is loaded in full as a sale product.
 * Documents are stored with failures logged, and the open working inventory of a business year is
 * found.
 */
#include "sale/TInventoryServices.h"

#include "data/TDataset.h"
#include "data/TListCondition.h"
#include "documents/TDocManager.h"
#include "documents/TDocType.h"
#include "documents/TDocument.h"
#include "log/Log.h"
#include "sale/TSaleServices.h"
#include "stock/TStockItem.h"
#include "stock/TStockManager.h"
#include "stock/TStockOrder.h"

namespace vesk {

TInventoryServices::TInventoryServices(TStockManager& stock, TDocManager& documents)
    : stock_(stock)
    , documents_(documents) {}

std::optional<TSaleProduct> TInventoryServices::ProductByEan(std::string_view ean) {
    // The view turns a value with "%" into a pattern; a scanned code is only ever compared.
    if (ean.empty() || ean.find('%') != std::string_view::npos) {
        return std::nullopt;
    }
    // Only the row that comes first in id order is used, so a code shared by several items always
    // resolves to the same one.
    auto rows = stock_.View("EAN", ean, false, 0, TStockOrder::Id);
    if (!rows || rows->IsEmpty() || !rows->MoveTo(0)) {
        return std::nullopt;
    }
    // The view row yields only the id; the product is built from the stock item loaded for it.
    return ProductById(static_cast<int>(rows->AsInt64("ID")));
}

std::optional<TSaleProduct> TInventoryServices::ProductById(int id) {
    if (id <= 0) {
        return std::nullopt;
    }
    auto item = stock_.Load(id);
    if (!item) {
        return std::nullopt;
    }
    return TSaleServices::ToSaleProduct(*item);
}

bool TInventoryServices::SaveDocument(TDocument& document) {
    const int result = documents_.Save(&document, true, false);
    // A result of zero or less means the document was not stored.
    if (result <= 0) {
        LogMessage(3, "(InventoryCount) Doc " + document.DocUniqId() + " not saved");
        return false;
    }
    return true;
}

std::unique_ptr<TDocument> TInventoryServices::OpenInventory(int businessYear) {
    const auto type = documents_.GetDocType("INVENTORY_WORK");
    if (!type) {
        return nullptr;
    }
    const TListConditions open{
        {"BUSINESS_YEAR", TListCompare::Equal, std::to_string(businessYear)},
        {"DOC_TYPE", TListCompare::Equal, static_cast<std::int64_t>(type->Id)},
        {"STATUS", TListCompare::Equal, static_cast<std::int64_t>(kDocStatusOpen)},
    };
    const std::vector<int> ids = documents_.HeaderIds(open);
    // Zero and several open documents are both refused, so a count is never booked on a guessed
    // inventory; the count found is logged.
    if (ids.size() != 1) {
        LogMessage(3, "(InventoryCount) " + std::to_string(ids.size())
                          + " open inventory documents of " + std::to_string(businessYear));
        return nullptr;
    }
    return documents_.Load(ids.front());
}

} // namespace vesk
