/*
 * Checks the date dialog in its two modes. With two dates it shows two calendars; with one date it
 * shows a single, narrower calendar that sets both ends. OK reads DateFrom and DateTo from the
 * calendars, while Escape leaves them at the constructor's dates.
 */
#include "pos/TfrmPosDate.h"

#include "PosDialogFixture.h"

#include <QCalendarWidget>

namespace vesk {
namespace {

using TfrmPosDateTest = test::PosDialogTest;

TEST_F(TfrmPosDateTest, TwoDatesComeFromTheCalendars) {
    // The later date is passed first. The second argument, 1 Dec, goes to the first calendar and
    // becomes the from date.
    TfrmPosDate date(nullptr, QDate(2026, 12, 31), QDate(2026, 12, 1));
    EXPECT_EQ(date.Mode(), TDateMode::dmTwoDates);
    EXPECT_EQ(date.Title(), QStringLiteral("Izberi datum"));
    date.show();
    EXPECT_EQ(date.FirstCalendar()->selectedDate(), QDate(2026, 12, 1));
    EXPECT_EQ(date.SecondCalendar()->selectedDate(), QDate(2026, 12, 31));
    date.FirstCalendar()->setSelectedDate(QDate(2026, 11, 15));
    date.SecondCalendar()->setSelectedDate(QDate(2026, 11, 20));
    Tap(date, "btnOK");
    EXPECT_EQ(date.result(), QDialog::Accepted);
    EXPECT_EQ(date.DateFrom(), QDate(2026, 11, 15));
    EXPECT_EQ(date.DateTo(), QDate(2026, 11, 20));
}

// One day: one calendar, and both dates are the chosen day.
TEST_F(TfrmPosDateTest, SingleDaySetsBothDates) {
    TfrmPosDate date(nullptr, QDate(2026, 12, 14));
    EXPECT_EQ(date.Mode(), TDateMode::dmSingleDay);
    EXPECT_EQ(date.DateFrom(), QDate(2026, 12, 14));
    EXPECT_EQ(date.DateTo(), QDate(2026, 12, 14));
    date.show();
    EXPECT_FALSE(date.SecondCalendar()->isVisible());
    // Hiding the second calendar also narrows the dialog below 600 pixels.
    EXPECT_LT(date.width(), 600);
    date.FirstCalendar()->setSelectedDate(QDate(2026, 12, 10));
    Tap(date, "btnOK");
    EXPECT_EQ(date.DateFrom(), QDate(2026, 12, 10));
    EXPECT_EQ(date.DateTo(), QDate(2026, 12, 10));
}

TEST_F(TfrmPosDateTest, CancelKeepsTheDates) {
    TfrmPosDate date(nullptr, QDate(2026, 12, 14));
    date.show();
    date.FirstCalendar()->setSelectedDate(QDate(2026, 1, 1));
    QTest::keyClick(&date, Qt::Key_Escape);
    EXPECT_EQ(date.result(), QDialog::Rejected);
    // The 1 Jan picked in the calendar is dropped.
    EXPECT_EQ(date.DateFrom(), QDate(2026, 12, 14));
}

} // namespace
} // namespace vesk
