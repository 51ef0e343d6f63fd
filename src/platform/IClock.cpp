/*
 * Converts the local time from Now() into UTC by passing its calendar fields through std::mktime,
 * so the machine's time zone and its daylight-saving rules decide the offset.
 */
#include "platform/IClock.h"

#include <ctime>

namespace vesk {

std::chrono::sys_seconds IClock::UtcNow() const {
    using namespace std::chrono;
    // The local time is split into its date and the time since midnight, which the std::tm fields
    // below need.
    const local_seconds now = Now();
    const local_days day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{now - day};
    std::tm local{};
    local.tm_year = static_cast<int>(date.year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    local.tm_hour = static_cast<int>(time.hours().count());
    local.tm_min = static_cast<int>(time.minutes().count());
    local.tm_sec = static_cast<int>(time.seconds().count());
    local.tm_isdst = -1; // let the zone rules decide
    // mktime reads the fields as local time and returns seconds since the epoch, which is taken
    // here as UTC seconds.
    return sys_seconds{seconds{std::mktime(&local)}};
}

} // namespace vesk
