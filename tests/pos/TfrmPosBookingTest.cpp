/*
 * Drives the booking picker against a fake booking source. The tests check which day window it
 * lists, what it pulls before listing, how its rows look, and which booking OK or Opusti returns.
 * Each test builds the picker on the fixture's bookings_. Its Pulls field records every pull
 * request, and FailPull and bookings set up failure and content before the picker is constructed.
 */
#include "pos/TfrmPosBooking.h"

#include "FakeHostelBookings.h"
#include "PosDialogFixture.h"

#include <QLabel>
#include <QTableWidget>

namespace vesk {
namespace {

class TfrmPosBookingTest : public test::PosDialogTest {
protected:
    // This is the shared fake the picker reads from. Tests change it before constructing the
    // picker, because the constructor already pulls and lists, as the single pull checked right
    // after construction shows.
    test::FakeHostelBookings bookings_;
};

// Collects column 3 of every grid row in row order, so a test can check both the listed guests and
// their order in one comparison.
QStringList Guests(const QTableWidget& grid) {
    QStringList guests;
    for (int row = 0; row < grid.rowCount(); ++row)
        guests << grid.item(row, 3)->text();
    return guests;
}

// It opens on the next 7 days whatever window the caller gives, pulling before it lists.
TEST_F(TfrmPosBookingTest, OpensOnTheNextSevenDays) {
    TfrmPosBooking picker(nullptr, bookings_, TDateTime::FromDate(2026, 7, 20),
                          TDateTime::FromDate(2026, 7, 23));
    EXPECT_EQ(picker.Title(), "Izberi");
    EXPECT_EQ(picker.ShownDays(), 7);
    ASSERT_EQ(bookings_.Pulls.size(), 1u);
    // The pull ends on 27 Jul, seven days after 20 Jul, not on the 23 Jul end the caller passed
    // in.
    EXPECT_EQ(bookings_.Pulls[0].second, TDateTime::FromDate(2026, 7, 27));
    EXPECT_EQ(picker.Info()->text(), "Prikazane so rezervacije do 7 dni v prihodnosti.");
    EXPECT_EQ(Guests(*picker.Grid()), (QStringList{"MAJA ZUPAN", "JANEZ NOVAK", "LUKAS MÜLLER",
                                                   "ANA KOVAČIČ", "SOPHIE DUBOIS"}));
    EXPECT_EQ(picker.Grid()->item(1, 0)->text(), "20.07.2026 14:00");
    EXPECT_EQ(picker.Grid()->item(1, 2)->text(), "Soba 1");
    EXPECT_EQ(picker.Grid()->item(1, 0)->background().color(), QColor(0, 0x80, 0))
        << "the source's colour (BGR 0x008000 is green)";
    EXPECT_EQ(picker.Grid()->item(2, 0)->background().color(), QColor(0xFF, 0, 0));
}

// The range tiles list 14 and 61 days; OK hands back the current row's booking.
TEST_F(TfrmPosBookingTest, RangeTilesAndChoice) {
    TfrmPosBooking picker(nullptr, bookings_, {}, {});
    picker.show();
    Tap(picker, "btnMonth");
    EXPECT_EQ(picker.ShownDays(), 61);
    EXPECT_EQ(picker.Grid()->rowCount(), 7);
    EXPECT_EQ(picker.Info()->text(), "Prikazane so rezervacije do 61 dni v prihodnosti.");
    Tap(picker, "btn14");
    EXPECT_EQ(picker.Grid()->rowCount(), 7);
    // 3 Aug is 14 days after 20 Jul, so the window still ends there when the constructor gets
    // empty dates.
    EXPECT_EQ(bookings_.Pulls.back().second, TDateTime::FromDate(2026, 8, 3));

    picker.Grid()->selectRow(3);
    Tap(picker, "btnOK");
    EXPECT_EQ(picker.result(), TfrmPosTemplate::mrOk);
    // ChosenId is the booking's id, not the row index: selecting row 3 yields 2.
    EXPECT_EQ(picker.ChosenId(), 2);
}

// Without bookings OK stays off; a failed pull still lists what the till has; "Opusti"
// chooses nothing.
TEST_F(TfrmPosBookingTest, EmptyListAndFailedPull) {
    bookings_.FailPull = true;
    bookings_.bookings.erase(bookings_.bookings.begin() + 1, bookings_.bookings.end());
    TfrmPosBooking picker(nullptr, bookings_, {}, {});
    picker.show();
    // Even though the pull failed, the one booking left in the fake is still listed.
    EXPECT_EQ(picker.Grid()->rowCount(), 1);
    bookings_.bookings.clear();
    Tap(picker, "btn7");
    EXPECT_EQ(picker.Grid()->rowCount(), 0);
    auto* ok = picker.findChild<TTouchTile*>("btnOK");
    ASSERT_TRUE(ok);
    EXPECT_FALSE(ok->isEnabled());
    Tap(picker, "btnCancel");
    EXPECT_EQ(picker.result(), TfrmPosTemplate::mrCancel);
    EXPECT_EQ(picker.ChosenId(), 0);
}

} // namespace
} // namespace vesk
