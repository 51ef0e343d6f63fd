/*
 * A booking picker dialog. ShowDays pulls the reservations from today to today + days through
 * IHostelBookings, shows the pull's progress in the info label, then refills the grid with one row
 * per booking in its source's colour. Each cell carries the booking id under kIdRole. The
 * constructor and the three range tiles call ShowDays with 7, 14 or 61 days. Choose reads the id
 * from the current row's first cell and accepts. Return and Enter run it only while OK is enabled,
 * and ShowDays enables OK only when it listed rows.
 */
#include "pos/TfrmPosBooking.h"

#include "accommodation/IHostelBookings.h"
#include "data/TDateTime.h"
#include "pos/TThemeManager.h"
#include "pos/TThemePainter.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace vesk {
namespace {

// Item data role for the booking id. Every cell of a row gets it, but Choose reads it from column
// 0 only.
constexpr int kIdRole = Qt::UserRole + 1;

// Zero-padded day.month.year hour:minute. Day 5, month 3 and 9:07 give "05.03." followed by the
// four-digit year and " 09:07". The 24-byte buffer holds those 16 characters and the terminator,
// and snprintf truncates rather than overruns.
QString DateTimeText(TDateTime value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", value.Day(), value.Month(),
                  value.Year(), value.Hour(), value.Minute());
    return QString::fromLatin1(text);
}

// Dark source colours get white text, light ones black.
QColor TextFor(const QColor& background) {
    // Weighted channel average on the 0..255 scale. Pure red (255, 0, 0) gives 255 * 299 / 1000 =
    // 76, which is below 128, so its text is white. Pale yellow (255, 255, 200) gives 249 and gets
    // black text.
    const int luminance =
        (background.red() * 299 + background.green() * 587 + background.blue() * 114) / 1000;
    return luminance < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

TfrmPosBooking::TfrmPosBooking(QWidget* owner, IHostelBookings& bookings, TDateTime /*dateFrom*/,
                               TDateTime /*dateTo*/)
    : TfrmPosTemplate(owner, Tr("Izberi"), QStringLiteral("frmPosBooking"))
    , bookings_(bookings) {
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("lblInfo"));
    QFont infoFont = info_->font();
    infoFont.setPointSize(14);
    info_->setFont(infoFont);
    Body()->addWidget(info_);

    // Five columns, matching the five cells ShowDays writes per booking. Rows are added only by
    // ShowDays.
    grid_ = new QTableWidget(0, 5, this);
    grid_->setObjectName(QStringLiteral("grdBookings"));
    grid_->setHorizontalHeaderLabels(
        {Tr("Prihod"), Tr("Odhod"), Tr("Soba"), Tr("Gost"), Tr("Opombe")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    QFont large = grid_->font();
    large.setPointSize(14);
    grid_->setFont(large);
    grid_->verticalHeader()->setDefaultSectionSize(40);
    Body()->addWidget(grid_, 1);

    auto* week = MakeTile(Tr("7 dni"), TThemeManager::kMarkerButton, this);
    week->setObjectName(QStringLiteral("btn7"));
    auto* fortnight = MakeTile(Tr("14 dni"), TThemeManager::kMarkerButton, this);
    fortnight->setObjectName(QStringLiteral("btn14"));
    auto* month = MakeTile(Tr("1 mesec"), TThemeManager::kMarkerButton, this);
    month->setObjectName(QStringLiteral("btnMonth"));
    // The Confirm tile is kept as ok_ so that ShowDays can switch it off and on. The range tiles
    // go before it in the same row.
    ok_ = AddConfirmTiles([this] { Choose(); },
                          {.Leading = {week, fortnight, month}, .MaximumHeight = 90})
              .Confirm;
    connect(week, &TTouchTile::clicked, this, [this] { ShowDays(7); });
    connect(fortnight, &TTouchTile::clicked, this, [this] { ShowDays(14); });
    // "1 mesec" lists two months' worth of days, as the back office's picker does.
    connect(month, &TTouchTile::clicked, this, [this] { ShowDays(61); });
    resize(900, 620);
    // This must run after ok_ and grid_ exist, because ShowDays uses both.
    ShowDays(7);
}

TfrmPosBooking::~TfrmPosBooking() = default;

void TfrmPosBooking::ShowDays(int days) {
    // OK stays off while the pull runs and the grid refills. It comes back at the end only if
    // there is a row to choose.
    ok_->setEnabled(false);
    days_ = days;
    const TDateTime today = bookings_.Today();
    // The end is today's day count plus days: ShowDays(7) covers today through today + 7.
    const TDateTime until(today.Days() + days);
    // A failed pull still lists what the till has. A long pull shows which room it reads.
    (void)bookings_.PullReservations(today, until, [this](const TChannelPullProgress& progress) {
        // Progress without a room name leaves the label as it is. Done is zero-based, so Done 0 of
        // Total 3 shows "(1/3)".
        if (progress.Room.empty())
            return;
        info_->setText(Tr("Branje rezervacij: ") + QString::fromStdString(progress.Room) + " ("
                       + QString::number(progress.Done + 1) + "/" + QString::number(progress.Total)
                       + ")");
        // repaint paints at once rather than scheduling a paint, so each step shows while the pull
        // is still under way.
        info_->repaint();
    });
    // The result of the pull is discarded, so the bookings are read whether or not the pull
    // succeeded.
    const auto rows = bookings_.Bookings(today, until);
    // Clears the rows of the previous range before refilling.
    grid_->setRowCount(0);
    for (const auto& booking : rows) {
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        const QStringList cells = {DateTimeText(booking.DateFrom), DateTimeText(booking.DateTo),
                                   QString::fromStdString(booking.ResourceTitle),
                                   QString::fromStdString(booking.Title),
                                   QString::fromStdString(booking.Notes)};
        // The booking's stored colour is cast to the theme's colour type and converted for Qt. The
        // same colour drives both the background and the choice of text colour.
        const QColor background = TThemePainter::ToQColor(static_cast<TColor>(booking.SourceColor));
        for (int column = 0; column < cells.size(); ++column) {
            auto* cell = new QTableWidgetItem(cells[column]);
            cell->setData(kIdRole, booking.Id);
            cell->setBackground(background);
            cell->setForeground(TextFor(background));
            grid_->setItem(row, column, cell);
        }
    }
    // Widths follow the new contents, so switching between ranges can reflow the columns.
    grid_->resizeColumnsToContents();
    // The first row is selected so that Enter or OK works without a tap.
    if (grid_->rowCount() > 0)
        grid_->selectRow(0);
    // Replaces the last progress text with a summary of the range shown.
    info_->setText(Tr("Prikazane so rezervacije do ") + QString::number(days)
                   + Tr(" dni v prihodnosti."));
    ok_->setEnabled(grid_->rowCount() > 0);
}

void TfrmPosBooking::Choose() {
    const int row = grid_->currentRow();
    // With no current row, or an empty first cell, nothing happens: chosenId_ keeps its value and
    // the dialog stays open.
    if (row < 0 || !grid_->item(row, 0))
        return;
    chosenId_ = grid_->item(row, 0)->data(kIdRole).toInt();
    accept();
}

bool TfrmPosBooking::HandleKey(QKeyEvent* event) {
    // Return and Enter are always consumed, even while OK is disabled, so they never reach
    // AcceptOrRejectOnKey.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (ok_->isEnabled())
            Choose();
        return true;
    }
    // Every other key goes to the template's accept/reject handling.
    return AcceptOrRejectOnKey(event);
}

} // namespace vesk
