#pragma once

// The booking picker of the sale screen: the reservations of the coming days (pulled from
// the channel manager first), one row per booking in its source's colour; OK hands back the
// chosen booking's id.

#include "pos/TfrmPosTemplate.h"

class QLabel;
class QTableWidget;

namespace vesk {

class IHostelBookings;
class TDateTime;
class TTouchTile;

class TfrmPosBooking : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// Lists the next 7 days at once. The caller's window is accepted but not used: the
    /// range tiles decide what is listed. `bookings` is not owned.
    TfrmPosBooking(QWidget* owner, IHostelBookings& bookings, TDateTime dateFrom, TDateTime dateTo);
    ~TfrmPosBooking() override;

    /// Pulls and lists the bookings from today to today + `days`.
    void ShowDays(int days);
    [[nodiscard]] int ShownDays() const { return days_; }
    /// The booking of the current row after OK; 0 before, after "Opusti" or without rows.
    [[nodiscard]] int ChosenId() const { return chosenId_; }
    [[nodiscard]] QTableWidget* Grid() const { return grid_; }
    [[nodiscard]] QLabel* Info() const { return info_; }

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    void Choose();

    IHostelBookings& bookings_;
    QTableWidget* grid_ = nullptr;
    QLabel* info_ = nullptr;
    TTouchTile* ok_ = nullptr;
    int days_ = 0;
    int chosenId_ = 0;
};

} // namespace vesk
