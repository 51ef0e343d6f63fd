#pragma once

// Where the booking calendar draws what: rooms down the side, days across the top, each
// booking a bar from its arrival to its departure in its room's row. Kept free of Qt so the
// arithmetic is tested without a screen.

#include "accommodation/IHostelBookings.h"
#include "data/TDateTime.h"
#include "pos/TColorCodec.h"

#include <string>
#include <vector>

namespace vesk {

class TBookingCalendarLayout {
public:
    struct TGeometry {
        int NameWidth = 160; ///< column of room names
        int HeaderHeight = 48;
        int DayWidth = 56;
        int RowHeight = 44;
        int BarMargin = 5; ///< space above and below a bar inside its row
    };

    struct TRect {
        int X = 0;
        int Y = 0;
        int Width = 0;
        int Height = 0;
        [[nodiscard]] bool Contains(int x, int y) const {
            return x >= X && x < X + Width && y >= Y && y < Y + Height;
        }
    };

    struct TBar {
        int BookingId = 0;
        int Row = 0;
        TRect Rect;
        TColor Fill = 0;           ///< the reservation source's colour (by status when it has none)
        TColor Stripe = 0;         ///< the status colour at the bar's start
        bool Faded = false;        ///< closed stays are drawn pale
        bool ClippedLeft = false;  ///< began before the first day shown
        bool ClippedRight = false; ///< ends after the last day shown
        std::string Label;
    };

    TBookingCalendarLayout(std::vector<THostelRoomRow> rooms, TDateTime firstDay, int days,
                           TGeometry geometry);

    /// Places the bookings; those of rooms not shown or outside the days are left out.
    void SetBookings(const std::vector<THostelBookingRow>& bookings);

    [[nodiscard]] const std::vector<THostelRoomRow>& Rooms() const { return rooms_; }
    [[nodiscard]] const std::vector<TBar>& Bars() const { return bars_; }
    [[nodiscard]] const TGeometry& Geometry() const { return geometry_; }
    [[nodiscard]] TDateTime FirstDay() const { return firstDay_; }
    [[nodiscard]] int Days() const { return days_; }
    [[nodiscard]] int Width() const { return geometry_.NameWidth + days_ * geometry_.DayWidth; }
    [[nodiscard]] int Height() const {
        return geometry_.HeaderHeight + static_cast<int>(rooms_.size()) * geometry_.RowHeight;
    }
    /// The x of the start of day `day` (0 = first day shown).
    [[nodiscard]] int DayX(int day) const { return geometry_.NameWidth + day * geometry_.DayWidth; }
    [[nodiscard]] int RowY(int row) const {
        return geometry_.HeaderHeight + row * geometry_.RowHeight;
    }
    /// The x of a moment: days and the time of day within them.
    [[nodiscard]] int MomentX(TDateTime moment) const;

    /// The booking under a point, 0 for none (the last drawn wins where bars touch).
    [[nodiscard]] int BookingAt(int x, int y) const;

    /// The status colours of the stripe (0x00BBGGRR).
    [[nodiscard]] static TColor StatusColor(THostelItemStatus status);

private:
    std::vector<THostelRoomRow> rooms_;
    TDateTime firstDay_;
    int days_;
    TGeometry geometry_;
    std::vector<TBar> bars_;
};

} // namespace vesk
