#include "platform/TSystemClock.h"

#include <ctime>

namespace vesk {

std::chrono::local_seconds TSystemClock::Now() const {
    // localtime_r rather than the tz database: the machine's zone is what the till shows.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    const local_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

std::chrono::sys_seconds TSystemClock::UtcNow() const {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

} // namespace vesk
