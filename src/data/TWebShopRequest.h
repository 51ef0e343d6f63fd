#pragma once

#include "data/TDateTime.h"

#include <cstdint>
#include <string>

namespace vesk {

/// What the web-shop synchronisation is asked to do; stored in `webshop.ACTION_ID`.
enum class TWebShopAction { wsaAdd = 0, wsaUpdate = 1, wsaDelete = 2 };

/// What the request is about; stored in `webshop.ITEM_CATEGORY`.
enum class TWebShopCategory {
    catItem = 0,
    catCategory = 1,
    catOrder = 2,
    catManufacturer = 3,
    catVendor = 4,
};

/// One row of the web-shop change queue. A service outside the till works the queue off and
/// sets `DONE`/`ERROR`; the till only adds requests.
struct TWebShopRequest {
    std::int64_t Uniq = 0;
    TDateTime EntryTime;
    TWebShopAction Action = TWebShopAction::wsaAdd;
    std::int64_t ItemId = 0;
    TWebShopCategory ItemCategory = TWebShopCategory::catItem;
    std::string Notes;
    bool Processed = false; ///< `DONE` = "1"
    bool Error = false;     ///< `ERROR` = "1"
    /// Skip the request when an open one for the same item is queued; not stored.
    bool JustOnce = false;
};

} // namespace vesk
