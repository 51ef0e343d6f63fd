/*
 * Passes each IPaymentDocuments call unchanged to the referenced document manager. The
 * payment-mode words come from its PaymentDAL, not from the manager itself.
 */
#include "partners/TDocManagerPaymentDocuments.h"

#include "documents/TDocManager.h"

namespace vesk {

std::unique_ptr<TDocument> TDocManagerPaymentDocuments::Load(int headerId) {
    return documents_.Load(headerId);
}

std::unique_ptr<TDocument> TDocManagerPaymentDocuments::LoadHeader(int headerId) {
    return documents_.LoadHeader(headerId);
}

std::vector<std::string> TDocManagerPaymentDocuments::GetPaymentModeParams(int modeId) {
    return documents_.PaymentDAL().GetPaymentModeParams(modeId);
}

bool TDocManagerPaymentDocuments::Lock(int headerId) {
    return documents_.Lock(headerId);
}

} // namespace vesk
