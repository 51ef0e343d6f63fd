/*
 * Lays out a room-by-day booking calendar, with one row per room and day columns of DayWidth
 * pixels to the right of a name column NameWidth wide. SetBookings turns bookings into clipped
 * bars coloured by status and source. BookingAt hit-tests a point against those bars, so it finds
 * nothing until SetBookings has run.
 */
#include "pos/TBookingCalendarLayout.h"

#include <algorithm>
#include <cmath>

namespace vesk {

// The first day is floored to midnight and at least one day is shown, so the visible span is never
// empty.
TBookingCalendarLayout::TBookingCalendarLayout(std::vector<THostelRoomRow> rooms,
                                               TDateTime firstDay, int days, TGeometry geometry)
    : rooms_(std::move(rooms))
    , firstDay_(std::floor(firstDay.Days()))
    , days_(std::max(days, 1))
    , geometry_(geometry) {}

// Fractions of a day map to pixels. With NameWidth 120 and DayWidth 40, a moment 2.25 days after
// the first day lands at 120 + lround(90) = 210.
int TBookingCalendarLayout::MomentX(TDateTime moment) const {
    const double offset = moment.Days() - firstDay_.Days();
    return geometry_.NameWidth + static_cast<int>(std::lround(offset * geometry_.DayWidth));
}

TColor TBookingCalendarLayout::StatusColor(THostelItemStatus status) {
    switch (status) {
    case THostelItemStatus::hisReserved:
        return TColorCodec::FromRgb(0xF0, 0xA0, 0x20); // amber: not paid yet
    case THostelItemStatus::hisReservedPayed:
        return TColorCodec::FromRgb(0x20, 0x90, 0x40); // green: paid
    case THostelItemStatus::hisInUse:
        return TColorCodec::FromRgb(0x20, 0x60, 0xD0); // blue: the guests are in
    case THostelItemStatus::hisConcluded:
    case THostelItemStatus::hisClosed:
        return TColorCodec::FromRgb(0x70, 0x70, 0x70); // grey: over
    case THostelItemStatus::hisBlocked:
        return TColorCodec::FromRgb(0x30, 0x30, 0x30);
    default:
        return TColorCodec::FromRgb(0xC0, 0x20, 0x20);
    }
}

void TBookingCalendarLayout::SetBookings(const std::vector<THostelBookingRow>& bookings) {
    bars_.clear();
    const int left = DayX(0);
    const int right = DayX(days_);
    for (const auto& booking : bookings) {
        const auto room = std::find_if(rooms_.begin(), rooms_.end(), [&booking](const auto& r) {
            return r.Id == booking.ResourceId;
        });
        // Bookings for rooms missing from the row list are dropped.
        if (room == rooms_.end())
            continue;
        const int start = MomentX(booking.DateFrom);
        const int end = MomentX(booking.DateTo);
        // Bars wholly outside the shown days, or with no positive width after rounding, are
        // skipped. The clipped flags record which ends run past the edges.
        if (end <= left || start >= right || end <= start)
            continue;
        TBar bar;
        bar.BookingId = booking.Id;
        bar.Row = static_cast<int>(room - rooms_.begin());
        bar.ClippedLeft = start < left;
        bar.ClippedRight = end > right;
        bar.Rect.X = std::max(start, left);
        bar.Rect.Width = std::min(end, right) - bar.Rect.X;
        bar.Rect.Y = RowY(bar.Row) + geometry_.BarMargin;
        bar.Rect.Height = geometry_.RowHeight - 2 * geometry_.BarMargin;
        bar.Stripe = StatusColor(booking.Status);
        // Blocked bookings and those with no positive source colour get a neutral grey fill. The
        // others use the source colour as stored.
        bar.Fill = booking.Status == THostelItemStatus::hisBlocked || booking.SourceColor <= 0
                       ? TColorCodec::FromRgb(0xB0, 0xB0, 0xB0)
                       : static_cast<TColor>(booking.SourceColor);
        bar.Faded = booking.Status == THostelItemStatus::hisClosed
                    || booking.Status == THostelItemStatus::hisConcluded;
        bar.Label = booking.Title;
        bars_.push_back(std::move(bar));
    }
}

int TBookingCalendarLayout::BookingAt(int x, int y) const {
    // Searched from the last bar back, so where bars overlap the one added later wins. A result of
    // 0 means no bar covers the point.
    for (auto bar = bars_.rbegin(); bar != bars_.rend(); ++bar)
        if (bar->Rect.Contains(x, y))
            return bar->BookingId;
    return 0;
}

} // namespace vesk
