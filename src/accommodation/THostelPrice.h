#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"

namespace vesk {

/// A seasonal price for a number of persons: the season runs from day/month to day/month of
/// any year, and may wrap over New Year (1 November to 31 March).
struct THostelSeason {
    int MonthFrom = 1;
    int DayFrom = 1;
    int MonthTo = 12;
    int DayTo = 31;
    int Persons = 1;
    Money Price;

    /// True when `date`'s day and month lie inside the season, both ends included.
    [[nodiscard]] bool Covers(TDateTime date) const;
};

/// Price of one resource (`hostel_resource_prices`).
struct THostelPrice : THostelSeason {
    int Id = 0;
    int ResourceId = 0;
};

/// Price shared by every resource of a group (`hostel_group_prices`).
struct THostelGroupPrice : THostelSeason {
    int Id = 0;
    int GroupId = 0;
};

} // namespace vesk
