#include "journal/TDocManagerPosDocuments.h"

#include "documents/TDocManager.h"

namespace vesk {

TDocManagerPosDocuments::TDocManagerPosDocuments(TDbConnection& connection, TDocManager& documents)
    : views_(connection)
    , documents_(documents) {}

std::optional<std::vector<TPayDocRow>>
TDocManagerPosDocuments::ViewPayDoc(const TPayDocFilter& filter) {
    return views_.ViewPayDoc(filter);
}

std::optional<std::vector<TDocTaxShareRow>>
TDocManagerPosDocuments::ViewDocTaxShares(const std::vector<int>& headerIds, TDateTime from,
                                          TDateTime to) {
    return views_.ViewDocTaxShares(headerIds, from, to);
}

std::unique_ptr<TDataset> TDocManagerPosDocuments::ViewByTax(TDateTime from, TDateTime to) {
    return views_.ViewByTax(from, to);
}

bool TDocManagerPosDocuments::Lock(int headerId) {
    return documents_.Lock(headerId);
}

bool TDocManagerPosDocuments::LockPayment(int paymentUniq) {
    return documents_.LockPayment(paymentUniq);
}

bool TDocManagerPosDocuments::Lock(const std::vector<int>& headerIds) {
    return documents_.Lock(headerIds);
}

bool TDocManagerPosDocuments::LockPayments(const std::vector<int>& paymentUniqs) {
    return documents_.LockPayments(paymentUniqs);
}

} // namespace vesk
