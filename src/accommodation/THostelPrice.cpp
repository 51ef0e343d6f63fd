#include "accommodation/THostelPrice.h"

namespace vesk {

bool THostelSeason::Covers(TDateTime date) const {
    // Compare month and day as one number (March 5 = 305), so a season is a plain range.
    const int day = date.Month() * 100 + date.Day();
    const int from = MonthFrom * 100 + DayFrom;
    const int to = MonthTo * 100 + DayTo;
    if (from <= to)
        return day >= from && day <= to;
    return day >= from || day <= to; // wraps over New Year
}

} // namespace vesk
