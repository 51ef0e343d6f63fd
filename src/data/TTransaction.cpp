/*
 * Begins a transaction when built; the first of Commit, Rollback or the destructor ends it.
 */
#include "data/TTransaction.h"

#include "data/TDbConnection.h"

namespace vesk {

TTransaction::TTransaction(TDbConnection& connection)
    : connection_(connection)
    , active_(connection.StartTransaction()) {}

TTransaction::~TTransaction() {
    Rollback();
}

bool TTransaction::Commit() {
    if (!active_)
        return false;
    // Cleared first, so a failed commit is not rolled back later.
    active_ = false;
    return connection_.Commit();
}

void TTransaction::Rollback() {
    if (!active_)
        return;
    active_ = false;
    (void)connection_.Rollback();
}

} // namespace vesk
