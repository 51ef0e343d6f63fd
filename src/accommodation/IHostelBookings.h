#pragma once

#include "accommodation/IChannelManager.h"
#include "accommodation/THostelItem.h"
#include "data/Money.h"
#include "data/TDateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

/// One booking as the till's booking screens list and draw it.
struct THostelBookingRow {
    int Id = 0;
    int ResourceId = 0;
    std::string ResourceTitle;
    std::string Title;
    std::string Notes;
    std::string InternalNotes;
    TDateTime DateFrom;
    TDateTime DateTo;
    THostelItemStatus Status = THostelItemStatus::hisReserved;
    int SourceTypeId = 0;
    std::string SourceTag;
    std::int64_t SourceColor = 0; ///< 0x00BBGGRR
    int Adults = 0;
    int Teens = 0;
    int Children = 0;
    Money TotalPrice;
};

/// A room as the booking calendar shows it, in display order.
struct THostelRoomRow {
    int Id = 0;
    std::string Title;
};

/// What the till's booking screens may do: pull the channel manager's reservations, list
/// bookings and rooms. Nothing else of the booking rules reaches a screen.
class IHostelBookings {
public:
    virtual ~IHostelBookings() = default;
    /// Pulls the reservations of the window from the channel manager; false when that failed
    /// (the local bookings can still be listed). `progress`, when set, hears of each room
    /// read, for a screen that shows how far a long pull has come.
    [[nodiscard]] virtual bool PullReservations(TDateTime dateFrom, TDateTime dateTo,
                                                const TChannelPullObserver& progress = {}) = 0;
    /// The bookings touching the window, by arrival; cancelled ones are left out.
    [[nodiscard]] virtual std::vector<THostelBookingRow> Bookings(TDateTime dateFrom,
                                                                  TDateTime dateTo) = 0;
    [[nodiscard]] virtual std::vector<THostelRoomRow> Rooms() = 0;
    /// Today at midnight, by the till's clock.
    [[nodiscard]] virtual TDateTime Today() = 0;
};

} // namespace vesk
