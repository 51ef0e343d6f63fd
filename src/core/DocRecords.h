#pragma once
// The one place where a partner and a product become what a document carries of them.

#include "documents/TDocItemProduct.h"
#include "documents/TDocPartner.h"

namespace vesk {

class TPartner;
class TStockItem;

[[nodiscard]] TDocPartner ToDocPartner(const TPartner& partner);
[[nodiscard]] TDocItemProduct ToDocItemProduct(const TStockItem& item);

} // namespace vesk
