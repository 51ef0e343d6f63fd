#pragma once

// The painted booking calendar: room names down the left, days across the top (weekends
// shaded, today marked), a bar per booking in its source's colour with a status stripe.

#include <QWidget>

#include <memory>

namespace vesk {

class TBookingCalendarLayout;
class TDateTime;

class TBookingCalendarView : public QWidget {
    Q_OBJECT
public:
    explicit TBookingCalendarView(QWidget* parent = nullptr);
    ~TBookingCalendarView() override;

    /// Shows `layout` (copied) and resizes to it.
    void SetLayout(const TBookingCalendarLayout& layout);
    [[nodiscard]] const TBookingCalendarLayout* Layout() const { return layout_.get(); }
    /// The day marked as today (midnight).
    void SetToday(TDateTime today);

signals:
    /// A tap on a booking's bar.
    void BookingTapped(int bookingId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    [[nodiscard]] QSize sizeHint() const override;

private:
    std::unique_ptr<TBookingCalendarLayout> layout_;
    double todayDays_ = 0; // day count of today (TDateTime stays out of moc's way)
};

} // namespace vesk
