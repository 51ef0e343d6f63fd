/*
 * Implements IHostelBookings by delegating bookings to the plan manager, rooms to the property
 * manager and the date to the clock. It holds only references to these three, so each must outlive
 * the service and may be shared with other code.
 */
#pragma once

#include "accommodation/IHostelBookings.h"

namespace vesk {

class IClock;
class THostelManager;
class THostelPlanManager;

/// The booking screens' view of the booking and property managers (none of them owned).
class THostelBookingService final : public IHostelBookings {
public:
    THostelBookingService(THostelPlanManager& plan, THostelManager& hostels, const IClock& clock);

    [[nodiscard]] bool PullReservations(TDateTime dateFrom, TDateTime dateTo,
                                        const TChannelPullObserver& progress = {}) override;
    [[nodiscard]] std::vector<THostelBookingRow> Bookings(TDateTime dateFrom,
                                                          TDateTime dateTo) override;
    [[nodiscard]] std::vector<THostelRoomRow> Rooms() override;
    [[nodiscard]] TDateTime Today() override;

private:
    THostelPlanManager& plan_;
    THostelManager& hostels_;
    const IClock& clock_;
};

} // namespace vesk
