#include "pos/TBookingCalendarLayout.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Two rooms, a week from 20 July 2026, days 100 px wide after a 150 px name column, rows
// 40 px high under a 30 px header, bars 4 px inside their row.
TBookingCalendarLayout Week() {
    TBookingCalendarLayout::TGeometry geometry;
    geometry.NameWidth = 150;
    geometry.HeaderHeight = 30;
    geometry.DayWidth = 100;
    geometry.RowHeight = 40;
    geometry.BarMargin = 4;
    return TBookingCalendarLayout({{1, "Soba 1"}, {5, "Apartma"}},
                                  TDateTime::FromDate(2026, 7, 20, 9), 7, geometry);
}

THostelBookingRow Stay(int id, int room, TDateTime from, TDateTime to,
                       THostelItemStatus status = THostelItemStatus::hisReserved) {
    THostelBookingRow row;
    row.Id = id;
    row.ResourceId = room;
    row.DateFrom = from;
    row.DateTo = to;
    row.Status = status;
    row.SourceColor = 0x0000FF;
    return row;
}

// Bars run from arrival to departure at the time of day, in the room's row; stays cut by the
// edges are clipped and marked; stays outside, of unknown rooms or of no length vanish.
TEST(TBookingCalendarLayoutTest, PlacesBarsByTimeAndRoom) {
    auto layout = Week();
    EXPECT_EQ(layout.Width(), 150 + 7 * 100);
    EXPECT_EQ(layout.Height(), 30 + 2 * 40);
    const auto at = [](int day, int hour) { return TDateTime::FromDate(2026, 7, day, hour); };
    layout.SetBookings({
        Stay(1, 1, at(20, 12), at(22, 12)),                             // inside
        Stay(2, 5, at(18, 14), at(21, 0)),                              // from before
        Stay(3, 5, at(25, 18), TDateTime::FromDate(2026, 8, 2, 10)),    // past the end
        Stay(4, 1, at(10, 14), at(12, 10)),                             // all before
        Stay(5, 9, at(21, 14), at(23, 10)),                             // no such room
        Stay(6, 1, at(23, 14), at(23, 14)),                             // no length
        Stay(7, 1, at(24, 0), at(25, 0), THostelItemStatus::hisClosed), // closed
    });
    ASSERT_EQ(layout.Bars().size(), 4u);
    const auto& inside = layout.Bars()[0];
    EXPECT_EQ(inside.BookingId, 1);
    EXPECT_EQ(inside.Rect.X, 150 + 50);
    EXPECT_EQ(inside.Rect.Width, 200);
    EXPECT_EQ(inside.Rect.Y, 30 + 4);
    EXPECT_EQ(inside.Rect.Height, 32);
    EXPECT_EQ(inside.Fill, 0x0000FFu);
    EXPECT_FALSE(inside.ClippedLeft || inside.ClippedRight || inside.Faded);

    const auto& before = layout.Bars()[1];
    EXPECT_EQ(before.Row, 1);
    EXPECT_EQ(before.Rect.X, 150);
    EXPECT_EQ(before.Rect.Width, 100);
    EXPECT_TRUE(before.ClippedLeft);

    const auto& after = layout.Bars()[2];
    EXPECT_EQ(after.Rect.X + after.Rect.Width, 150 + 700);
    EXPECT_TRUE(after.ClippedRight);

    const auto& closed = layout.Bars()[3];
    EXPECT_TRUE(closed.Faded);
    EXPECT_EQ(closed.Stripe, TBookingCalendarLayout::StatusColor(THostelItemStatus::hisClosed));
    EXPECT_NE(inside.Stripe, closed.Stripe) << "reserved and closed stripes differ";
}

// A tap finds the bar under the finger; the free space, the header and the names find none.
TEST(TBookingCalendarLayoutTest, TapFindsTheBooking) {
    auto layout = Week();
    const auto at = [](int day, int hour) { return TDateTime::FromDate(2026, 7, day, hour); };
    layout.SetBookings({Stay(1, 1, at(20, 12), at(22, 12)), Stay(2, 5, at(22, 12), at(24, 12))});
    struct Case {
        const char* name;
        int x, y, booking;
    };
    const Case cases[] = {
        {"middle of the first bar", 300, 50, 1},
        {"first pixel of the bar", 200, 34, 1},
        {"last pixel of the bar", 399, 65, 1},
        {"just after the bar", 400, 50, 0},
        {"margin above the bar", 300, 32, 0},
        {"second room's bar", 450, 90, 2},
        {"header", 300, 10, 0},
        {"room name", 50, 50, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout.BookingAt(c.x, c.y), c.booking) << c.name;
}

} // namespace
} // namespace vesk
