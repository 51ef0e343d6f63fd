/*
 * A date dialog with two calendars side by side; the single-day form hides the second. The dates
 * are read from the calendars only when OK is pressed, through TakeDates. Cancelling or Escape
 * leaves the dates the dialog was given.
 */
#include "pos/TfrmPosDate.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace vesk {

// dateTo comes before dateFrom in the arguments, but the first calendar shows dateFrom.
TfrmPosDate::TfrmPosDate(QWidget* owner, const QDate& dateTo, const QDate& dateFrom)
    : TfrmPosTemplate(owner, Tr("Izberi datum"), QStringLiteral("frmPosDate"))
    , mode_(TDateMode::dmTwoDates)
    , dateFrom_(dateFrom)
    , dateTo_(dateTo) {
    Build();
    resize(900, 520);
}

TfrmPosDate::TfrmPosDate(QWidget* owner, const QDate& date)
    : TfrmPosTemplate(owner, Tr("Izberi datum"), QStringLiteral("frmPosDate"))
    , mode_(TDateMode::dmSingleDay)
    , dateFrom_(date)
    , dateTo_(date) {
    Build();
    // The second calendar is still built, only hidden, and TakeDates ignores it in this mode.
    second_->hide();
    resize(460, 520);
}

void TfrmPosDate::Build() {
    auto* calendars = new QHBoxLayout;
    QFont large = font();
    large.setPointSize(16);
    first_ = new QCalendarWidget(this);
    first_->setObjectName(QStringLiteral("calFrom"));
    second_ = new QCalendarWidget(this);
    second_->setObjectName(QStringLiteral("calTo"));
    for (auto* calendar : {first_, second_}) {
        calendar->setFont(large);
        calendar->setGridVisible(true);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendars->addWidget(calendar);
    }
    first_->setSelectedDate(dateFrom_);
    second_->setSelectedDate(dateTo_);
    Body()->addLayout(calendars, 1);

    AddConfirmTiles(
        [this] {
            // The dates are taken before accept, so DateFrom and DateTo hold the picks when the
            // dialog returns.
            TakeDates();
            accept();
        },
        {.MaximumHeight = 100});
}

void TfrmPosDate::TakeDates() {
    dateFrom_ = first_->selectedDate();
    // A single day copies the first calendar's date to both ends of the range.
    dateTo_ = mode_ == TDateMode::dmSingleDay ? dateFrom_ : second_->selectedDate();
}

bool TfrmPosDate::HandleKey(QKeyEvent* event) {
    // Only Escape is handled. Enter is left unconsumed, returning false.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

} // namespace vesk
