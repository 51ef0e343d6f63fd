/*
 * Shows the property's rooms against a run of days from a chosen first day, with a label naming
 * the first and last day shown and tiles that step back or forward, jump to today or close.
 * ShowFrom drives every refresh: it pulls reservations for the span, reads its bookings into
 * shown_, lays them out and hands the layout to the view. A tap on the view arrives in Open as a
 * booking id. Open looks that id up in shown_, emits BookingOpened and then calls openHandler_,
 * which by default shows a card built by CardText.
 */
#include "pos/TfrmBookingCalendar.h"

#include "accommodation/IHostelBookings.h"
#include "data/TMoneyFormatter.h"
#include "pos/TBookingCalendarLayout.h"
#include "pos/TBookingCalendarView.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmMessage.h"
#include "pos/Tr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace vesk {
namespace {

// Pads day, month, hour and minute to two digits and the year to four; the usual 16 characters fit
// the 24-byte buffer, and snprintf truncates anything longer.
QString DateTimeText(TDateTime value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", value.Day(), value.Month(),
                  value.Year(), value.Hour(), value.Minute());
    return QString::fromLatin1(text);
}

// Gives each known status its operator text; any other value falls to the default text.
QString StatusText(THostelItemStatus status) {
    switch (status) {
    case THostelItemStatus::hisReserved:
        return Tr("rezervirano");
    case THostelItemStatus::hisReservedPayed:
        return Tr("rezervirano in plačano");
    case THostelItemStatus::hisInUse:
        return Tr("gostje so prispeli");
    case THostelItemStatus::hisConcluded:
        return Tr("odjavljeno");
    case THostelItemStatus::hisBlocked:
        return Tr("zaprto");
    case THostelItemStatus::hisClosed:
        return Tr("zaključeno");
    default:
        return Tr("neznano");
    }
}

} // namespace

// days is clamped to at least 1, so a zero or negative count still shows one day.
TfrmBookingCalendar::TfrmBookingCalendar(QWidget* owner, IHostelBookings& bookings, int days)
    : TfrmPosTemplate(owner, Tr("Koledar rezervacij"), QStringLiteral("frmBookingCalendar"))
    , bookings_(bookings)
    , days_(std::max(days, 1)) {
    range_ = new QLabel(this);
    range_->setObjectName(QStringLiteral("lblRange"));
    QFont rangeFont = range_->font();
    rangeFont.setPointSize(14);
    range_->setFont(rangeFont);
    Body()->addWidget(range_);

    // The view is made without a parent; setWidget gives it to the scroll area.
    // setWidgetResizable(false) keeps the view's own size, so a large grid scrolls instead of
    // being squeezed.
    view_ = new TBookingCalendarView;
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(false);
    Body()->addWidget(scroll_, 1);
    connect(view_, &TBookingCalendarView::BookingTapped, this, &TfrmBookingCalendar::Open);

    auto* tiles = new QHBoxLayout;
    auto* back = MakeTile(Tr("< Teden"), TThemeManager::kMarkerButton, this);
    back->setObjectName(QStringLiteral("btnBack"));
    auto* today = MakeTile(Tr("Danes"), TThemeManager::kMarkerButton5, this);
    today->setObjectName(QStringLiteral("btnToday"));
    auto* forward = MakeTile(Tr("Teden >"), TThemeManager::kMarkerButton, this);
    forward->setObjectName(QStringLiteral("btnForward"));
    auto* close = MakeTile(Tr("Zapri"), TThemeManager::kMarkerClose, this);
    close->setObjectName(QStringLiteral("btnClose"));
    for (auto* tile : {back, today, forward, close}) {
        tile->setMaximumHeight(90);
        tiles->addWidget(tile);
    }
    Body()->addLayout(tiles);
    // Back and forward move firstDay_, a day count, by seven days whatever days_ is. With 28 days,
    // three of the four old weeks stay on screen.
    connect(back, &TTouchTile::clicked, this, [this] { ShowFrom(TDateTime(firstDay_ - 7)); });
    connect(forward, &TTouchTile::clicked, this, [this] { ShowFrom(TDateTime(firstDay_ + 7)); });
    connect(today, &TTouchTile::clicked, this, [this] { ShowFrom(bookings_.Today()); });
    connect(close, &TTouchTile::clicked, this, &QDialog::reject);

    // The default handler opens a card that does not block, one per tap, and SetFreeOnClose lets
    // each card free itself once closed; SetOpenHandler replaces this handler.
    openHandler_ = [this](const THostelBookingRow& booking) {
        auto* card = new TfrmMessage(this, 0, CardText(booking));
        card->setObjectName(QStringLiteral("frmBookingCard"));
        card->SetFreeOnClose(true);
        card->show();
    };
    resize(1100, 560);
    // Runs last because it writes to view_ and range_, which are made above.
    ShowFrom(bookings_.Today());
}

TfrmBookingCalendar::~TfrmBookingCalendar() = default;

TDateTime TfrmBookingCalendar::FirstDay() const {
    return TDateTime(firstDay_);
}

void TfrmBookingCalendar::ShowFrom(TDateTime firstDay) {
    firstDay_ = firstDay.Days();
    // The span is half-open, so lastDay is the day after the last one shown. With 28 days from day
    // count 100, bookings from 100 up to 128 are read and the label ends at day 127.
    const TDateTime lastDay(firstDay.Days() + days_);
    // A failed pull still shows what the till has.
    (void)bookings_.PullReservations(firstDay, lastDay);
    // shown_ holds the rows of the current span so that Open can match a tapped id; every ShowFrom
    // replaces it.
    shown_ = bookings_.Bookings(firstDay, lastDay);
    // The layout is built anew on each call from the current rooms, then filled with the span's
    // bookings.
    TBookingCalendarLayout layout(bookings_.Rooms(), firstDay, days_, {});
    layout.SetBookings(shown_);
    view_->SetToday(bookings_.Today());
    view_->SetLayout(layout);
    range_->setText(firstDay.ToDateText().c_str() + QStringLiteral(" - ")
                    + TDateTime(lastDay.Days() - 1).ToDateText().c_str());
}

// An id that is not in shown_ is ignored, so neither the signal nor the handler sees a booking
// outside the current span. The signal goes out before the handler runs.
void TfrmBookingCalendar::Open(int bookingId) {
    const auto found = std::find_if(shown_.begin(), shown_.end(),
                                    [bookingId](const auto& row) { return row.Id == bookingId; });
    if (found == shown_.end())
        return;
    emit BookingOpened(bookingId);
    if (openHandler_)
        openHandler_(*found);
}

// The first lines give the title, then the room with both times, then the total persons followed
// by adults/teens/children (2, 1 and 0 give "3 (2/1/0)"), then the price in EUR and the state.
QString TfrmBookingCalendar::CardText(const THostelBookingRow& booking) {
    QString text = QString::fromStdString(booking.Title) + QStringLiteral("\n")
                   + QString::fromStdString(booking.ResourceTitle) + QStringLiteral(": ")
                   + DateTimeText(booking.DateFrom) + QStringLiteral(" - ")
                   + DateTimeText(booking.DateTo) + QStringLiteral("\n") + Tr("Osebe: ")
                   + QString::number(booking.Adults + booking.Teens + booking.Children)
                   + QStringLiteral(" (") + QString::number(booking.Adults) + QStringLiteral("/")
                   + QString::number(booking.Teens) + QStringLiteral("/")
                   + QString::number(booking.Children) + QStringLiteral(")\n") + Tr("Cena: ")
                   + QString::fromStdString(TMoneyFormatter::ToOperator(booking.TotalPrice))
                   + QStringLiteral(" EUR\n") + Tr("Stanje: ") + StatusText(booking.Status);
    // Source, notes and internal notes each add their own line only when they are not empty.
    if (!booking.SourceTag.empty())
        text += QStringLiteral("\n") + Tr("Vir: ") + QString::fromStdString(booking.SourceTag);
    if (!booking.Notes.empty())
        text += QStringLiteral("\n") + QString::fromStdString(booking.Notes);
    if (!booking.InternalNotes.empty())
        text += QStringLiteral("\n") + Tr("Interne opombe:") + QStringLiteral(" ")
                + QString::fromStdString(booking.InternalNotes);
    return text;
}

} // namespace vesk
