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

/// Finds out whether a save whose COMMIT lost its answer was stored. After a reconnect the old
/// server session is ended (a COMMIT still running there finishes first) and the stored
/// header is looked at. A new header's row id is not handed out twice, so the row existing is
/// this save; a header saved before is compared with the fingerprint (number, time written,
/// operator, total and item count) the save read just before the COMMIT. Bounded to a few
/// seconds; used from the saving thread only.
class TCommitRecovery {
public:
    /// The fingerprint of header `headerId` as this connection sees it; empty text when the
    /// row does not exist, none when it could not be read.
    [[nodiscard]] static std::optional<std::string> Fingerprint(TDbConnection& connection,
                                                                int headerId);

    /// `oldConnectionId` is the server session that ran the COMMIT; `written` the
    /// fingerprint read before it, none for a header the save inserted.
    [[nodiscard]] static TCommitOutcome FindOut(TDbConnection& connection,
                                                std::uint64_t oldConnectionId, int headerId,
                                                const std::optional<std::string>& written);
};

} // namespace vesk
