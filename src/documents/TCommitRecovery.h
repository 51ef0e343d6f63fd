#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vesk {

class TDbConnection;

/// What became of a transaction whose COMMIT got no answer.
enum class TCommitOutcome {
    Committed,    ///< the server stored it: the save succeeded
    NotCommitted, ///< the server threw it away: nothing is stored
    Unknown,      ///< the server could not be asked again, or the answer would be a guess
};

/// Finds out whether a save whose COMMIT lost its answer was stored. Just before the COMMIT
/// the save reads its header's fingerprint (number, time written, operator, total and item
/// count); after a reconnect the old server session is ended (a COMMIT still running there
/// finishes first) and the stored header is compared with it. A new header's row id is not
/// handed out twice, so a match is this save. Bounded to a few seconds; used from the saving
/// thread only.
class TCommitRecovery {
public:
    /// The fingerprint of header `headerId` as this connection sees it; empty text when the
    /// row does not exist, none when it could not be read.
    [[nodiscard]] static std::optional<std::string> Fingerprint(TDbConnection& connection,
                                                                int headerId);

    /// `oldConnectionId` is the server session that ran the COMMIT; `written` the
    /// fingerprint read before it.
    [[nodiscard]] static TCommitOutcome FindOut(TDbConnection& connection,
                                                std::uint64_t oldConnectionId, int headerId,
                                                const std::string& written);
};

} // namespace vesk
