/*
 * Adapts the journal's document interface to two collaborators. Reads of payment shares and of the
 * tax view go to a payment-view DAL built on the given connection, and every lock request is
 * passed unchanged to the document manager.
 */
#include "journal/TDocManagerPosDocuments.h"

#include "documents/TDocManager.h"

namespace vesk {

// views_ is constructed here from the connection, while documents_ only keeps a reference, so the
// manager must outlive this object.
TDocManagerPosDocuments::TDocManagerPosDocuments(TDbConnection& connection, TDocManager& documents)
    : views_(connection)
    , documents_(documents) {}

std::optional<TPayDocShares>
TDocManagerPosDocuments::ViewPayDocShares(const TPayDocFilter& filter) {
    return views_.ViewPayDocShares(filter);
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
