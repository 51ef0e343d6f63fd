/*
 * Pulls the channel manager's reservations into the plan, either at once through SyncNow or
 * throttled through Tick, which the application may call at any rate. running_ turns away a pull
 * while another is under way. lastStart_ is set as each pull begins, and Tick measures its
 * interval from it.
 */
#include "accommodation/channels/TChannelSync.h"

#include "accommodation/THostelPlanManager.h"
#include "log/Log.h"
#include "platform/IClock.h"

#include <cmath>

namespace vesk {

TChannelSync::TChannelSync(THostelPlanManager& plan, const IClock& clock, int daysAhead,
                           std::chrono::minutes interval)
    : plan_(plan)
    , clock_(clock)
    , daysAhead_(daysAhead)
    , interval_(interval) {}

bool TChannelSync::SyncNow(const TChannelPullObserver& progress) {
    if (running_)
        return false;
    running_ = true;
    // Taken before the pull, so the interval counts from when a pull began, and a failed pull also
    // waits a full interval before the next tick retries.
    lastStart_ = clock_.Now();
    // Floored to a whole day, so the window starts at midnight: Days 45000.6 gives 45000, and with
    // 61 days ahead the window ends at day 45061.
    const TDateTime today(std::floor(TDateTime::FromLocalSeconds(clock_.Now()).Days()));
    const bool ok =
        plan_.GetChannelReservations(today, TDateTime(today.Days() + daysAhead_), progress);
    if (!ok)
        LogMessage(3, "(ChannelSync) Pull from the channel manager failed");
    running_ = false;
    return ok;
}

std::optional<bool> TChannelSync::Tick(const TChannelPullObserver& progress) {
    if (running_ || !plan_.UsingChannelManager())
        return std::nullopt;
    if (lastStart_ && clock_.Now() - *lastStart_ < interval_)
        return std::nullopt;
    return SyncNow(progress);
}

} // namespace vesk
