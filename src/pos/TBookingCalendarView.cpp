/*
 * Paints a TBookingCalendarLayout as a widget and turns left-button releases on a bar into
 * BookingTapped signals. SetLayout copies the layout and fixes the widget's size to it, and
 * SetToday stores today as a whole day count; both feed paintEvent. paintEvent draws the day
 * columns, the room rows and the borders, then the bars, so bars cover the grid and a later bar
 * covers an earlier one. All positions come from the layout, so the painting here and the hit test
 * through BookingAt agree on where each bar lies.
 */
#include "pos/TBookingCalendarView.h"

#include "pos/TBookingCalendarLayout.h"
#include "pos/TThemePainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vesk {
namespace {

// Indexed by WeekdayOf's result, with Sunday at 0.
const char* const kWeekdays[] = {"ned", "pon", "tor", "sre", "čet", "pet", "sob"};

// Day of the week of a day count (0 = Sunday); day 0 (30 Dec 1899) was a Saturday.
int WeekdayOf(TDateTime day) {
    const long long days = static_cast<long long>(std::floor(day.Days()));
    // C++ % keeps the sign of the dividend, so adding 7 and taking % again keeps days before day 0
    // in 0..6: day 1 gives 0 (Sunday), and day -1 gives (5 % 7 + 7) % 7 = 5.
    return static_cast<int>(((days + 6) % 7 + 7) % 7);
}

// Mixes two parts white with one part of the colour: pure red 255,0,0 becomes 255,170,170.
QColor Pale(QColor color) {
    return QColor((color.red() + 2 * 255) / 3, (color.green() + 2 * 255) / 3,
                  (color.blue() + 2 * 255) / 3);
}

QColor TextFor(const QColor& background) {
    // A weighted brightness in 0..255. Below 140 the text is white, otherwise near-black: navy
    // 0,0,128 gives 14, so its text is white.
    const int luminance =
        (background.red() * 299 + background.green() * 587 + background.blue() * 114) / 1000;
    return luminance < 140 ? QColor(Qt::white) : QColor(0x20, 0x20, 0x20);
}

} // namespace

TBookingCalendarView::TBookingCalendarView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("calBookings"));
    // paintEvent fills its whole rectangle with white first, so Qt does not need to erase the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TBookingCalendarView::~TBookingCalendarView() = default;

void TBookingCalendarView::SetToday(TDateTime today) {
    // Floored to the day count of its midnight; paintEvent compares this value for exact equality
    // with each shown day's count.
    todayDays_ = std::floor(today.Days());
}

void TBookingCalendarView::SetLayout(const TBookingCalendarLayout& layout) {
    layout_ = std::make_unique<TBookingCalendarLayout>(layout);
    // One extra pixel each way so the lines drawn at x = Width() and y = Height() fall inside the
    // widget.
    setFixedSize(layout_->Width() + 1, layout_->Height() + 1);
    update();
}

QSize TBookingCalendarView::sizeHint() const {
    // Before any layout is set, a fixed fallback size is used.
    return layout_ ? QSize(layout_->Width() + 1, layout_->Height() + 1) : QSize(400, 200);
}

void TBookingCalendarView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!layout_)
        return;
    const auto& geometry = layout_->Geometry();
    const int height = layout_->Height();
    const QColor grid(0xD0, 0xD0, 0xD0);
    QFont small = font();
    small.setPointSize(9);
    QFont normal = font();
    normal.setPointSize(11);

    // Day columns: weekends shaded, today marked, date and weekday in the header.
    for (int day = 0; day < layout_->Days(); ++day) {
        const TDateTime date(layout_->FirstDay().Days() + day);
        const int x = layout_->DayX(day);
        const int weekday = WeekdayOf(date);
        // Matches only when the shown day's count equals the floored today exactly.
        const bool today = todayDays_ == date.Days();
        if (weekday == 0 || weekday == 6)
            painter.fillRect(x, 0, geometry.DayWidth, height, QColor(0xF2, 0xF2, 0xF6));
        // Drawn after the weekend shade, so today's colour wins on a weekend.
        if (today)
            painter.fillRect(x, 0, geometry.DayWidth, height, QColor(0xFF, 0xF4, 0xC8));
        painter.setPen(grid);
        painter.drawLine(x, 0, x, height);
        painter.setPen(today ? QColor(0xB0, 0x50, 0x00) : QColor(0x40, 0x40, 0x40));
        painter.setFont(small);
        // The weekday goes in the top half of the header, and day and month as "d.m." go in the
        // bottom half.
        painter.drawText(QRect(x, 2, geometry.DayWidth, geometry.HeaderHeight / 2), Qt::AlignCenter,
                         QString::fromUtf8(kWeekdays[weekday]));
        painter.setFont(normal);
        painter.drawText(
            QRect(x, geometry.HeaderHeight / 2, geometry.DayWidth, geometry.HeaderHeight / 2 - 2),
            Qt::AlignCenter, QStringLiteral("%1.%2.").arg(date.Day()).arg(date.Month()));
    }

    // Room rows with their names.
    for (std::size_t row = 0; row < layout_->Rooms().size(); ++row) {
        const int y = layout_->RowY(static_cast<int>(row));
        painter.setPen(grid);
        painter.drawLine(0, y, layout_->Width(), y);
        painter.setPen(QColor(0x20, 0x20, 0x20));
        painter.setFont(normal);
        painter.drawText(QRect(8, y, geometry.NameWidth - 12, geometry.RowHeight),
                         Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromStdString(layout_->Rooms()[row].Title));
    }
    // The header and name-column borders are drawn after the row lines so those lines do not paint
    // over them.
    painter.setPen(QColor(0x90, 0x90, 0x90));
    painter.drawLine(0, geometry.HeaderHeight, layout_->Width(), geometry.HeaderHeight);
    painter.drawLine(geometry.NameWidth, 0, geometry.NameWidth, height);
    painter.drawLine(0, height, layout_->Width(), height);

    // Booking bars: the source's colour, a status stripe where the stay begins.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& bar : layout_->Bars()) {
        QColor fill = TThemePainter::ToQColor(bar.Fill);
        if (bar.Faded)
            fill = Pale(fill);
        // Inset by a pixel on each side so two bars meeting on the same day stay apart.
        const QRectF box(bar.Rect.X + 1, bar.Rect.Y, bar.Rect.Width - 2, bar.Rect.Height);
        QPainterPath path;
        path.addRoundedRect(box, 6, 6);
        painter.fillPath(path, fill);
        // A bar clipped on the left starts before the first shown day, so its arrival, where the
        // stripe belongs, is off screen.
        if (!bar.ClippedLeft) {
            QPainterPath stripe;
            stripe.addRoundedRect(QRectF(box.x(), box.y(), 8, box.height()), 4, 4);
            painter.fillPath(stripe, TThemePainter::ToQColor(bar.Stripe));
        }
        painter.setPen(fill.darker(140));
        painter.drawPath(path);
        painter.setPen(TextFor(fill));
        painter.setFont(normal);
        // The label starts 12 pixels in to clear the 8-pixel stripe.
        painter.drawText(box.adjusted(12, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromStdString(bar.Label));
    }
}

void TBookingCalendarView::mouseReleaseEvent(QMouseEvent* event) {
    if (!layout_ || event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // BookingAt returns 0 for empty space, so only positive ids are reported.
    if (const int id = layout_->BookingAt(at.x(), at.y()); id > 0)
        emit BookingTapped(id);
}

} // namespace vesk
