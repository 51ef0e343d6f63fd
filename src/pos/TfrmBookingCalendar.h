#pragma once

// The booking calendar of the till: the property's rooms down, the days of four weeks
// across, each booking a bar coloured by its reservation source with a stripe for its
// state; a tap on a bar opens the booking.

#include "pos/TfrmPosTemplate.h"

#include <functional>
#include <vector>

class QLabel;
class QScrollArea;

namespace vesk {

class IHostelBookings;
class TDateTime;
class TBookingCalendarView;
struct THostelBookingRow;

class TfrmBookingCalendar : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// Opens on today with `days` days (28 by default). `bookings` is not owned.
    TfrmBookingCalendar(QWidget* owner, IHostelBookings& bookings, int days = 28);
    ~TfrmBookingCalendar() override;

    /// Shows the days from `firstDay` on, pulling the channel manager's reservations first.
    void ShowFrom(TDateTime firstDay);
    /// What a tap does with the booking; by default its card is shown.
    void SetOpenHandler(std::function<void(const THostelBookingRow&)> handler) {
        openHandler_ = std::move(handler);
    }
    [[nodiscard]] TBookingCalendarView* View() const { return view_; }
    [[nodiscard]] TDateTime FirstDay() const;
    /// The texts of a booking's card.
    [[nodiscard]] static QString CardText(const THostelBookingRow& booking);

signals:
    void BookingOpened(int bookingId);

private:
    void Open(int bookingId);

    IHostelBookings& bookings_;
    int days_;
    double firstDay_ = 0; // day count (TDateTime stays out of moc's way)
    std::vector<THostelBookingRow> shown_;
    std::function<void(const THostelBookingRow&)> openHandler_;
    TBookingCalendarView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* range_ = nullptr;
};

} // namespace vesk
