#pragma once

#include "accommodation/IChannelManager.h"

#include <chrono>
#include <optional>

namespace vesk {

class IClock;
class THostelPlanManager;

/// The channel-manager sync of the till without any screen: on demand (the booking
/// screen's button, veskctl) and on a timer whose tick the application forwards here. A
/// sync pulls the reservations from today to today + `DaysAhead` into the bookings.
class TChannelSync {
public:
    static constexpr int kDefaultDaysAhead = 61;
    static constexpr std::chrono::minutes kDefaultInterval{15};

    /// Neither is owned.
    TChannelSync(THostelPlanManager& plan, const IClock& clock, int daysAhead = kDefaultDaysAhead,
                 std::chrono::minutes interval = kDefaultInterval);

    /// Pulls now; true when nothing failed (also when no channel manager is in use).
    [[nodiscard]] bool SyncNow(const TChannelPullObserver& progress = {});
    /// For the application's timer, as often as it likes: pulls when the channel manager is
    /// in use and `Interval` has passed since the last sync began. None when it did not pull,
    /// else whether the pull succeeded. A tick during a sync does nothing.
    std::optional<bool> Tick(const TChannelPullObserver& progress = {});

    [[nodiscard]] int DaysAhead() const { return daysAhead_; }
    [[nodiscard]] std::chrono::minutes Interval() const { return interval_; }

private:
    THostelPlanManager& plan_;
    const IClock& clock_;
    int daysAhead_;
    std::chrono::minutes interval_;
    std::optional<std::chrono::local_seconds> lastStart_;
    bool running_ = false;
};

} // namespace vesk
