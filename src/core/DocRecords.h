#pragma once
// The one place where a partner, a product and a partner payment become what the document
// rules carry of them.

#include "documents/TDocItemProduct.h"
#include "documents/TDocPartner.h"
#include "documents/TDocPaymentRecord.h"

namespace vesk {

class TPartner;
class TPartnerPayment;
class TStockItem;

[[nodiscard]] TDocPartner ToDocPartner(const TPartner& partner);
[[nodiscard]] TDocItemProduct ToDocItemProduct(const TStockItem& item);
[[nodiscard]] TDocPaymentRecord ToDocPaymentRecord(const TPartnerPayment& payment);

} // namespace vesk
