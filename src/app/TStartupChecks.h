#pragma once
// The checks the start-up timer and the login run against the calendar: whether the new
// business year has been opened, and how close the fiscal certificate is to its end.

#include <chrono>
#include <optional>

namespace vesk {

struct TStartupChecks {
    /// A certificate whose end is fewer days away than this is warned about.
    static constexpr int kExpiryWarningDays = 14;

    /// True when the till must not sell: early in January (day of the year below 10), the
    /// document manager's `businessYear` is still last year's, the operator may write and
    /// the stock is not being counted.
    [[nodiscard]] static bool BusinessYearNotOpened(std::chrono::year_month_day today,
                                                    int businessYear, bool userReadOnly,
                                                    bool inventoryMode);

    /// What to warn about a certificate that ends on `expiry`: nothing, or the whole days
    /// between `today` and `expiry` without sign.
    struct TExpiryWarning {
        int Days = 0;
        bool Expired = false; ///< the end is already past
    };
    /// A warning when the end is fewer than 14 days away, and also for a certificate whose
    /// end has passed however long ago (it can no longer sign).
    [[nodiscard]] static std::optional<TExpiryWarning>
    CertificateExpiry(std::chrono::sys_days today, std::chrono::sys_days expiry);
};

} // namespace vesk
