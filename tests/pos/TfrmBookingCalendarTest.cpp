/*
 * Checks the booking calendar screen against a fake bookings source. It covers the range the
 * calendar opens on and pulls, the bars its layout builds, stepping through weeks, opening a
 * booking by tapping its bar, and the screenshots it renders. The fixture supplies theme_ and the
 * Tap helper, and the fake records each pull so the requested range can be checked.
 */
#include "pos/TfrmBookingCalendar.h"

#include "FakeHostelBookings.h"
#include "PosDialogFixture.h"
#include "PosTestFiles.h"
#include "pos/TBookingCalendarLayout.h"
#include "pos/TBookingCalendarView.h"
#include "pos/TThemePainter.h"
#include "pos/TfrmMessage.h"
#include "pos/TfrmPosBooking.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>

#include <cstdlib>

namespace vesk {
namespace {

class TfrmBookingCalendarTest : public test::PosDialogTest {
protected:
    // This fake is shared with each calendar under test. Its Pulls record every requested range,
    // and its data decides how many rooms and stays appear.
    test::FakeHostelBookings bookings_;
};

// The calendar opens on today with four weeks, pulls first, and draws one bar per stay.
TEST_F(TfrmBookingCalendarTest, OpensOnTodayWithTheStays) {
    TfrmBookingCalendar calendar(nullptr, bookings_);
    EXPECT_EQ(calendar.FirstDay(), TDateTime::FromDate(2026, 7, 20));
    ASSERT_EQ(bookings_.Pulls.size(), 1u);
    // The pull ends 28 days after the first day, one day past the last day shown in lblRange.
    EXPECT_EQ(bookings_.Pulls[0].second, TDateTime::FromDate(2026, 8, 17));
    const auto* layout = calendar.View()->Layout();
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->Rooms().size(), 5u);
    EXPECT_EQ(layout->Bars().size(), 7u);
    EXPECT_EQ(calendar.findChild<QLabel*>("lblRange")->text(), "20.07.2026 - 16.08.2026");

    calendar.show();
    Tap(calendar, "btnForward");
    // btnForward moves the first day by one week.
    EXPECT_EQ(calendar.FirstDay(), TDateTime::FromDate(2026, 7, 27));
    EXPECT_EQ(calendar.View()->Layout()->Bars().size(), 3u) << "the stays still there on the 27th";
    Tap(calendar, "btnToday");
    EXPECT_EQ(calendar.FirstDay(), TDateTime::FromDate(2026, 7, 20));
}

// A tap on a bar opens that booking (its card by default); a tap on free space opens none.
TEST_F(TfrmBookingCalendarTest, TapOpensTheBooking) {
    TfrmBookingCalendar calendar(nullptr, bookings_);
    calendar.show();
    QSignalSpy opened(&calendar, &TfrmBookingCalendar::BookingOpened);
    const auto* layout = calendar.View()->Layout();
    const auto bar = std::find_if(layout->Bars().begin(), layout->Bars().end(),
                                  [](const auto& b) { return b.BookingId == 2; });
    ASSERT_NE(bar, layout->Bars().end());
    // The tap lands on the centre of the bar's rectangle, in the view's coordinates.
    const QPoint middle(bar->Rect.X + bar->Rect.Width / 2, bar->Rect.Y + bar->Rect.Height / 2);
    QTest::mouseClick(calendar.View(), Qt::LeftButton, {}, middle);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), 2);
    // The default open action leaves a message dialog named frmBookingCard as a child of the
    // calendar.
    auto* card = calendar.findChild<TfrmMessage*>("frmBookingCard");
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->Text().contains("ANA KOVAČIČ"));
    EXPECT_TRUE(card->Text().contains("Apartma Žabica: 23.07.2026 15:00 - 26.07.2026 10:00"));
    EXPECT_TRUE(card->Text().contains("240,00 EUR"));
    card->close();

    // Day index 27 is the last of the 28 columns and row index 3 is the fourth room. The tap lands
    // five pixels inside that cell.
    QTest::mouseClick(calendar.View(), Qt::LeftButton, {},
                      QPoint(layout->DayX(27) + 5, layout->RowY(3) + 5));
    EXPECT_EQ(opened.count(), 1) << "room 4 has nothing on the last day";
}

// Counts the pixels exactly equal to the given colour, to show that coloured bars and tiles were
// really drawn.
int CountColour(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    return count;
}

// The pictures of the README: the calendar and the picker as the till draws them.
TEST_F(TfrmBookingCalendarTest, RendersTheScreenshots) {
    test::TScratchFolder scratch;
    const auto folder = test::DocsFolder(scratch);

    TfrmBookingCalendar calendar(nullptr, bookings_, 21);
    calendar.resize(1400, 520);
    calendar.show();
    const QImage calendarImage = calendar.grab().toImage();
    ASSERT_TRUE(
        calendarImage.save(QString::fromStdString((folder / "booking-calendar.png").string())));
    // Thresholds far above a few stray pixels show that bars of each source colour were painted.
    EXPECT_GT(CountColour(calendarImage, QColor(0xFF, 0, 0)), 2000) << "bars of the red source";
    EXPECT_GT(CountColour(calendarImage, QColor(0, 0x80, 0)), 2000) << "bars of the green source";

    TfrmPosBooking picker(nullptr, bookings_, {}, {});
    picker.show();
    const QImage pickerImage = picker.grab().toImage();
    ASSERT_TRUE(pickerImage.save(QString::fromStdString((folder / "booking-picker.png").string())));
    EXPECT_GT(CountColour(pickerImage, TThemePainter::ToQColor(theme_.ButtonOkColor)), 5000);
    // A saved file over 2000 bytes is taken as a real image rather than an empty one.
    for (const char* name : {"booking-calendar.png", "booking-picker.png"})
        EXPECT_GT(std::filesystem::file_size(folder / name), 2000u) << name;
}

} // namespace
} // namespace vesk
