/*
 * Stands in for IHostelBookings in the booking-screen tests. It holds five rooms and seven stays
 * in public vectors and records every pull and listing it is asked for. Bookings returns the stays
 * whose span touches the requested range. PullReservations reports a two-step progress and
 * succeeds unless FailPull is set. Today is fixed, so the screens open on the same day every run,
 * and tests may edit rooms and bookings before use.
 */
#pragma once

// The booking screens' interface answered from memory: five rooms and a few stays around
// 20 July 2026, with a record of what the screens asked.

#include "accommodation/IHostelBookings.h"

#include <vector>

namespace vesk::test {

class FakeHostelBookings final : public IHostelBookings {
public:
    FakeHostelBookings() {
        rooms = {{1, "Soba 1"}, {2, "Soba 2"}, {3, "Soba 3"}, {4, "Soba 4"}, {5, "Apartma Žabica"}};
        // at builds a time on a given day and hour within the fixed month.
        const auto at = [](int day, int hour) { return TDateTime::FromDate(2026, 7, day, hour); };
        // row fills every field of a booking. ResourceTitle is derived from the room number so it
        // matches the names in rooms, with room 5 as the one exception.
        const auto row = [](int id, int room, const char* title, TDateTime from, TDateTime to,
                            THostelItemStatus status, std::int64_t color, const char* source) {
            THostelBookingRow booking;
            booking.Id = id;
            booking.ResourceId = room;
            booking.ResourceTitle = room == 5 ? "Apartma Žabica" : "Soba " + std::to_string(room);
            booking.Title = title;
            booking.DateFrom = from;
            booking.DateTo = to;
            booking.Status = status;
            booking.SourceColor = color;
            booking.SourceTag = source;
            // Every stay gets the same adults count and total price.
            booking.Adults = 2;
            booking.TotalPrice = Money(240);
            return booking;
        };
        using S = THostelItemStatus;
        bookings = {
            row(4, 3, "MAJA ZUPAN", at(18, 14), at(21, 10), S::hisInUse, 0x008000, "Neposredno"),
            row(1, 1, "JANEZ NOVAK", at(20, 14), at(22, 11), S::hisReserved, 0x008000,
                "Neposredno"),
            row(3, 2, "LUKAS MÜLLER", at(20, 16), at(24, 10), S::hisInUse, 0x0000FF, "Posrednik"),
            row(2, 5, "ANA KOVAČIČ", at(23, 15), at(26, 10), S::hisReservedPayed, 0xFF0000,
                "Spletna stran"),
            row(5, 1, "SOPHIE DUBOIS", at(25, 15), at(29, 10), S::hisReserved, 0x0000FF,
                "Posrednik"),
            row(8, 2, "PRENOVA", at(31, 8), TDateTime::FromDate(2026, 8, 3, 18), S::hisBlocked,
                0x008000, "Neposredno"),
            row(9, 5, "MARCO ROSSI", TDateTime::FromDate(2026, 8, 1, 17),
                TDateTime::FromDate(2026, 8, 8, 10), S::hisReserved, 0x0000FF, "Posrednik"),
        };
    }

    bool PullReservations(TDateTime dateFrom, TDateTime dateTo,
                          const TChannelPullObserver& progress = {}) override {
        // Each requested range is recorded even when FailPull makes the pull fail.
        Pulls.emplace_back(dateFrom, dateTo);
        // progress is optional. When it is given, it is called twice: first with a room's name,
        // then with an empty one.
        if (progress) {
            progress({0, 1, 0, "Soba 1"});
            progress({1, 1, 0, ""});
        }
        return !FailPull;
    }
    std::vector<THostelBookingRow> Bookings(TDateTime dateFrom, TDateTime dateTo) override {
        Lists.emplace_back(dateFrom, dateTo);
        std::vector<THostelBookingRow> touching;
        // The overlap test is inclusive at both ends, so a stay that ends exactly when the range
        // starts is still returned.
        for (const auto& booking : bookings)
            if (booking.DateFrom <= dateTo && booking.DateTo >= dateFrom)
                touching.push_back(booking);
        return touching;
    }
    std::vector<THostelRoomRow> Rooms() override { return rooms; }
    // Today is fixed, so "today" on the screens never depends on the clock.
    TDateTime Today() override { return TDateTime::FromDate(2026, 7, 20); }

    std::vector<THostelRoomRow> rooms;
    std::vector<THostelBookingRow> bookings;
    bool FailPull = false;
    // Pulls and Lists keep the requested ranges in call order, so tests can check what the screens
    // asked for.
    std::vector<std::pair<TDateTime, TDateTime>> Pulls;
    std::vector<std::pair<TDateTime, TDateTime>> Lists;
};

} // namespace vesk::test
