/*
 * Answers the booking screens by handing the pull of channel reservations to the plan manager,
 * turning its booking list into rows, reading the bookable rooms from the property manager and
 * taking today's date from the clock.
 */
#include "accommodation/THostelBookingService.h"

#include "accommodation/THostelManager.h"
#include "accommodation/THostelPlanManager.h"
#include "platform/IClock.h"

#include <cmath>

namespace vesk {

THostelBookingService::THostelBookingService(THostelPlanManager& plan, THostelManager& hostels,
                                             const IClock& clock)
    : plan_(plan)
    , hostels_(hostels)
    , clock_(clock) {}

bool THostelBookingService::PullReservations(TDateTime dateFrom, TDateTime dateTo,
                                             const TChannelPullObserver& progress) {
    // Passes straight through: the result and the progress callbacks are the plan manager's own.
    return plan_.GetChannelReservations(dateFrom, dateTo, progress);
}

std::vector<THostelBookingRow> THostelBookingService::Bookings(TDateTime dateFrom,
                                                               TDateTime dateTo) {
    std::vector<THostelBookingRow> rows;
    // A null list, as when the read fails, yields an empty vector, so callers cannot tell a
    // failure from a window with no bookings.
    auto list = plan_.View(0, dateFrom, dateTo, 0, 0, 0, "");
    if (!list)
        return rows;
    for (list->First(); !list->Eof(); list->Next()) {
        THostelBookingRow row;
        const auto status = list->AsInt64("ITEM_STATUS");
        // Any ITEM_STATUS outside 0 to 7 becomes hisUnknown instead of an out-of-range enum value;
        // for example, a stored 9 gives hisUnknown.
        row.Status = status >= 0 && status <= 7 ? static_cast<THostelItemStatus>(status)
                                                : THostelItemStatus::hisUnknown;
        // Cancelled bookings are dropped before their other columns are read, so they never reach
        // the screens.
        if (row.Status == THostelItemStatus::hisCancelled)
            continue;
        row.Id = static_cast<int>(list->AsInt64("ID"));
        row.ResourceId = static_cast<int>(list->AsInt64("RESOURCE_ID"));
        row.ResourceTitle = list->AsText("RESOURCE_TITLE");
        row.Title = list->AsText("TITLE");
        row.Notes = list->AsText("NOTES");
        row.InternalNotes = list->AsText("INTERNAL_NOTES");
        row.DateFrom = list->AsDateTime("DATE_START");
        row.DateTo = list->AsDateTime("DATE_END");
        row.SourceTypeId = static_cast<int>(list->AsInt64("SOURCE_TYPE"));
        row.SourceTag = list->AsText("SOURCE_TAG");
        row.SourceColor = list->AsInt64("TYPE_SOURCE_COLOR");
        row.Adults = static_cast<int>(list->AsInt64("ADULTS"));
        row.Teens = static_cast<int>(list->AsInt64("TEENS"));
        row.Children = static_cast<int>(list->AsInt64("CHILDREN"));
        row.TotalPrice = list->AsMoney("TOTAL_PRICE");
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<THostelRoomRow> THostelBookingService::Rooms() {
    std::vector<THostelRoomRow> rooms;
    // With no property loaded the list stays empty; inactive rooms are left out, and the rest keep
    // the order of Resources.
    if (const THostel* hostel = hostels_.Hostel())
        for (const auto& room : hostel->Resources)
            if (room.Active)
                rooms.push_back({room.Id, room.Title});
    return rooms;
}

TDateTime THostelBookingService::Today() {
    // The clock's reading, taken as local seconds, becomes a day count; flooring drops the time of
    // day, so 45123.75 gives the midnight 45123.
    return TDateTime(std::floor(TDateTime::FromLocalSeconds(clock_.Now()).Days()));
}

} // namespace vesk
