/*
 * Decides whether a save whose COMMIT lost its answer was stored. FindOut reconnects, has
 * EndOldSession kill the old server session and poll SessionAlive until it is gone, then compares
 * the header's Fingerprint with the one read before the COMMIT. Any failing step starts a new
 * round on a fresh reconnect; after the last round the outcome is Unknown.
 */
#include "documents/TCommitRecovery.h"

#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "log/Log.h"

#include <chrono>
#include <thread>

namespace vesk {
namespace {

// Rounds FindOut tries; the pauses before rounds two to four are 250, 500 and 750 ms.
constexpr int kReconnectAttempts = 4;
// How long EndOldSession polls, in steps of kPollStep, for the session to disappear before giving
// up.
constexpr auto kSessionEndWait = std::chrono::seconds(5);
constexpr auto kPollStep = std::chrono::milliseconds(50);

// False only when the process list could not be read; alive then keeps its previous value.
bool SessionAlive(TDbConnection& connection, std::uint64_t sessionId, bool& alive) {
    auto query = NewQuery("FindLostCommit", &connection,
                          "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = :ID");
    query->SetParam("ID", static_cast<std::int64_t>(sessionId));
    if (!ExecQueryParam(query.get())) {
        return false;
    }
    alive = query->AsInt64(std::size_t{0}) > 0;
    return true;
}

/// Ends the old session and waits until it is gone. A COMMIT the server is still working on
/// completes before the session ends, so afterwards the stored state is final.
bool EndOldSession(TDbConnection& connection, std::uint64_t sessionId) {
    // A zero id is taken as no session to end.
    if (sessionId == 0) {
        return true;
    }
    bool alive = false;
    if (!SessionAlive(connection, sessionId, alive)) {
        return false;
    }
    if (alive) {
        auto kill = NewQuery("FindLostCommit", &connection, "KILL CONNECTION :ID");
        kill->SetParam("ID", static_cast<std::int64_t>(sessionId));
        // It may have ended by itself meanwhile ("Unknown thread id"): the wait below decides.
        (void)ExecQueryParam(kill.get());
    }
    // Checked on every poll: a timeout or a failed read returns false, and FindOut tries again
    // after reconnecting.
    const auto deadline = std::chrono::steady_clock::now() + kSessionEndWait;
    while (alive) {
        if (std::chrono::steady_clock::now() > deadline
            || !SessionAlive(connection, sessionId, alive)) {
            return false;
        }
        if (alive) {
            std::this_thread::sleep_for(kPollStep);
        }
    }
    return true;
}

} // namespace

// The header columns joined by "|" with the item count last, so a change in number, time,
// operator, total or item count changes the text.
std::optional<std::string> TCommitRecovery::Fingerprint(TDbConnection& connection, int headerId) {
    auto query = NewQuery(
        "FindLostCommit", &connection,
        "SELECT CONCAT_WS(\"|\", BUSINESS_YEAR, DOC_TYPE, DOC_ID, DOC_TIME, USER_ENTRY, "
        "SUM_RETAILTAX, (SELECT COUNT(*) FROM doc_items WHERE HEADER_ID = :H)) FROM doc_headers "
        "WHERE ID = :H");
    query->SetParam("H", headerId);
    if (!ExecQueryParam(query.get())) {
        return std::nullopt;
    }
    return query->RowCount() == 0 ? std::string() : query->AsText(std::size_t{0});
}

TCommitOutcome TCommitRecovery::FindOut(TDbConnection& connection, std::uint64_t oldConnectionId,
                                        int headerId, const std::optional<std::string>& written) {
    for (int attempt = 0; attempt < kReconnectAttempts; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250 * attempt));
        }
        if (!connection.Reconnect()) {
            continue;
        }
        if (!EndOldSession(connection, oldConnectionId)) {
            LogMessage(4, "(Save) the session of the lost commit did not end");
            continue;
        }
        const auto stored = Fingerprint(connection, headerId);
        if (!stored) {
            continue;
        }
        // A new header (no written fingerprint) counts as stored when its row exists; a header
        // saved before only when the stored text equals the written one.
        const bool committed = written ? *stored == *written : !stored->empty();
        return committed ? TCommitOutcome::Committed : TCommitOutcome::NotCommitted;
    }
    return TCommitOutcome::Unknown;
}

} // namespace vesk
