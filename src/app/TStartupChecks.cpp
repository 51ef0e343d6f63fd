/*
 * Pure date arithmetic on values passed in, so the checks can be tested with any day.
 */
#include "app/TStartupChecks.h"

namespace vesk {

bool TStartupChecks::BusinessYearNotOpened(std::chrono::year_month_day today, int businessYear,
                                           bool userReadOnly, bool inventoryMode) {
    if (userReadOnly || inventoryMode)
        return false;
    const std::chrono::sys_days firstOfYear{today.year() / std::chrono::January / 1};
    // Day of the year counted from 1 on 1 January.
    const auto dayOfYear = (std::chrono::sys_days{today} - firstOfYear).count() + 1;
    // Example: day 5 of the year with businessYear one below the current year gives true; day 10
    // gives false.
    return dayOfYear < 10 && businessYear < static_cast<int>(today.year());
}

std::optional<TStartupChecks::TExpiryWarning>
TStartupChecks::CertificateExpiry(std::chrono::sys_days today, std::chrono::sys_days expiry) {
    const auto difference = (expiry - today).count();
    const bool expired = difference < 0;
    // Example: an end 10 days ahead gives {10, false}; 14 ahead gives nothing; 3 days past gives
    // {3, true}.
    const int days = static_cast<int>(expired ? -difference : difference);
    if (!expired && days >= kExpiryWarningDays)
        return std::nullopt;
    return TExpiryWarning{days, expired};
}

} // namespace vesk
