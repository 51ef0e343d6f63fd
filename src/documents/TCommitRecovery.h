#pragma once

#include <cstdint>
#include <string>

namespace vesk {

class TDbConnection;

/// What became of a transaction whose COMMIT got no answer.
enum class TCommitOutcome {
    Committed,    ///< the server stored it: the save succeeded
    NotCommitted, ///< the server threw it away: nothing is stored
    Unknown,      ///< the server could not be asked again
};

/// Finds out whether a save whose COMMIT lost its answer was stored. The save marks its
/// header with a value of its own (the hidden parameter "SAVE_ID"); after a reconnect the
/// old server session is ended (a COMMIT still running there finishes first) and the mark is
/// looked for. Bounded to a few seconds; used from the saving thread only.
class TCommitRecovery {
public:
    /// The parameter that carries the save's own value.
    static constexpr const char* kTokenParam = "SAVE_ID";

    /// A new value, different for every save (128 random bits in hexadecimal).
    [[nodiscard]] static std::string NewToken();

    /// `oldConnectionId` is the server session that ran the COMMIT.
    [[nodiscard]] static TCommitOutcome FindOut(TDbConnection& connection,
                                                std::uint64_t oldConnectionId, int headerId,
                                                const std::string& token);
};

} // namespace vesk
