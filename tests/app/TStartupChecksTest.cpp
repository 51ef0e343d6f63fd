/*
 * Checks two start-up refusals and warnings as pure functions of the date. The business-year check
 * must refuse only from 1 to 9 January when the open year is still last year, and never for
 * read-only operators or inventory counting; the certificate check must warn from 13 days before
 * its end onwards, with no lower limit after it has expired.
 */
#include "app/TStartupChecks.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using namespace std::chrono;

TEST(TStartupChecksTest, BusinessYearMustBeOpenedInTheFirstDaysOfJanuary) {
    struct TRow {
        const char* Name;
        year_month_day Today;
        int BusinessYear;
        bool ReadOnly;
        bool Inventory;
        bool Refused;
    };
    // The boundary lies between the 9th and the 10th: on 9 January a 2026 book is refused, on 10
    // January it is not; each of the last three rows lifts the refusal on 5 January.
    const TRow rows[] = {
        {"5 January, last year's books", 2027y / January / 5, 2026, false, false, true},
        {"9 January is still early", 2027y / January / 9, 2026, false, false, true},
        {"10 January skips the check", 2027y / January / 10, 2026, false, false, false},
        {"year already opened", 2027y / January / 5, 2027, false, false, false},
        {"read-only operator", 2027y / January / 5, 2026, true, false, false},
        {"inventory counting", 2027y / January / 5, 2026, false, true, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TStartupChecks::BusinessYearNotOpened(row.Today, row.BusinessYear, row.ReadOnly,
                                                        row.Inventory),
                  row.Refused)
            << row.Name;
}

TEST(TStartupChecksTest, CertificateWarningNearAndAfterItsEnd) {
    const sys_days today{2026y / December / 14};
    // Exactly 14 days ahead gives no warning, 13 days gives one, so the window is under two weeks.
    EXPECT_FALSE(TStartupChecks::CertificateExpiry(today, today + days{14}));
    auto soon = TStartupChecks::CertificateExpiry(today, today + days{13});
    ASSERT_TRUE(soon);
    EXPECT_EQ(soon->Days, 13);
    EXPECT_FALSE(soon->Expired);
    // After the end, Days counts the days since expiry: 3 days ago gives Days 3 with Expired set.
    auto recent = TStartupChecks::CertificateExpiry(today, today - days{3});
    ASSERT_TRUE(recent);
    EXPECT_EQ(recent->Days, 3);
    EXPECT_TRUE(recent->Expired);
    // Long expired still warns: such a certificate cannot sign any invoice.
    auto old = TStartupChecks::CertificateExpiry(today, today - days{20});
    ASSERT_TRUE(old);
    EXPECT_EQ(old->Days, 20);
    EXPECT_TRUE(old->Expired);
}

} // namespace
} // namespace vesk
