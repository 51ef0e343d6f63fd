/*
 * Maps client and server error numbers from the connector's error headers to the four kinds of
 * failure the data layer acts on, and decides which errors have cost the caller the whole open
 * transaction. Both functions only read their argument, and DbErrorEndsTransaction builds on
 * ClassifyDbError.
 */
#include "data/TDbErrorKind.h"

#include <errmsg.h>
#include <mysqld_error.h>

namespace vesk {

TDbErrorKind ClassifyDbError(unsigned errorNumber) {
    switch (errorNumber) {
    case 0:
        return TDbErrorKind::None;
    case CR_CONNECTION_ERROR:     // 2002
    case CR_CONN_HOST_ERROR:      // 2003
    case CR_UNKNOWN_HOST:         // 2005
    case CR_SERVER_GONE_ERROR:    // 2006
    case CR_SERVER_LOST:          // 2013
    case CR_SERVER_LOST_EXTENDED: // 2055
    case ER_SERVER_SHUTDOWN:      // 1053
    case ER_CONNECTION_KILLED:    // 1927
        return TDbErrorKind::ConnectionLost;
    case ER_DUP_ENTRY:               // 1062
    case ER_DUP_ENTRY_WITH_KEY_NAME: // 1586
        return TDbErrorKind::DuplicateKey;
    // Both numbers share the Deadlock kind, but only ER_LOCK_DEADLOCK makes DbErrorEndsTransaction
    // true; after a lock wait timeout the transaction is still open.
    case ER_LOCK_DEADLOCK:     // 1213
    case ER_LOCK_WAIT_TIMEOUT: // 1205
        return TDbErrorKind::Deadlock;
    default:
        return TDbErrorKind::Other;
    }
}

bool DbErrorEndsTransaction(unsigned errorNumber) {
    return ClassifyDbError(errorNumber) == TDbErrorKind::ConnectionLost
           || errorNumber == ER_LOCK_DEADLOCK;
}

} // namespace vesk
