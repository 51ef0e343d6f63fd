#pragma once

// A date, or a range of two dates, chosen on calendars.

#include "pos/TfrmPosTemplate.h"

#include <QDate>

class QCalendarWidget;

namespace vesk {

enum class TDateMode { dmTwoDates, dmSingleDay };

class TfrmPosDate : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// Both calendars: the first for `dateFrom`, the second for `dateTo`.
    TfrmPosDate(QWidget* owner, const QDate& dateTo, const QDate& dateFrom);
    /// One calendar; both dates are `date` until OK.
    TfrmPosDate(QWidget* owner, const QDate& date);

    [[nodiscard]] TDateMode Mode() const { return mode_; }
    [[nodiscard]] QDate DateFrom() const { return dateFrom_; }
    [[nodiscard]] QDate DateTo() const { return dateTo_; }
    [[nodiscard]] QCalendarWidget* FirstCalendar() const { return first_; }
    [[nodiscard]] QCalendarWidget* SecondCalendar() const { return second_; }

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    void Build();
    void TakeDates();

    TDateMode mode_;
    QDate dateFrom_;
    QDate dateTo_;
    QCalendarWidget* first_ = nullptr;
    QCalendarWidget* second_ = nullptr;
};

} // namespace vesk
