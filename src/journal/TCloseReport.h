#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"

#include <array>
#include <string>
#include <vector>

namespace vesk {

/// The takings of one payment mode over a report's days, by hour of the day.
struct TCloseReportMode {
    std::string Name;
    Money Total;
    std::array<Money, 24> ByHour{};
};

/// The closes of a range of days for the owner: the booked figures with their VAT summary,
/// and the cash and card takings by hour and payment mode.
struct TCloseReport {
    TDateTime From;
    TDateTime To;
    int Closes = 0;
    Money Total;
    Money Cash;
    Money Cards;
    Money CashOut;
    Money BaseNone;
    Money BaseLo;
    Money BaseHi;
    Money TaxLo;
    Money TaxHi;
    std::vector<TCloseReportMode> Modes; ///< by name
};

/// The report's figures as text lines (the page's table part).
[[nodiscard]] std::vector<std::string> CloseReportText(const TCloseReport& report, double taxLo,
                                                       double taxHi);

} // namespace vesk
