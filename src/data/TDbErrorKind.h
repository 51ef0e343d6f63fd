#pragma once

namespace vesk {

/// What a failed statement means for its caller, told by the client or server error number.
enum class TDbErrorKind {
    None,           ///< no error
    ConnectionLost, ///< the connection is gone (server away, killed, lost during a query)
    DuplicateKey,   ///< a unique key refused the row: draw a new "largest + 1" id and retry
    Deadlock,       ///< deadlock or lock wait timeout
    Other,
};

/// The kind of the client (2xxx) or server error `errorNumber`; 0 is `None`.
[[nodiscard]] TDbErrorKind ClassifyDbError(unsigned errorNumber);

/// True for the errors after which the server has rolled back the whole open transaction:
/// a lost connection and a deadlock. A lock wait timeout undoes only the statement.
[[nodiscard]] bool DbErrorEndsTransaction(unsigned errorNumber);

} // namespace vesk
