#include "platform/IClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace vesk {
namespace {

class PinnedLocalClock final : public IClock {
public:
    explicit PinnedLocalClock(std::chrono::local_seconds now)
        : now_(now) {}
    [[nodiscard]] std::chrono::local_seconds Now() const override { return now_; }

private:
    std::chrono::local_seconds now_;
};

/// Sets TZ for the life of the object (a POSIX rule, so no zone database is needed).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> previous_;
};

// A clock that pins only local time gives UTC by the machine's zone, summer time included.
TEST(IClockTest, DefaultUtcFollowsTheMachineZone) {
    using namespace std::chrono;
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* Name;
        local_seconds Local;
        sys_seconds Utc;
    };
    const std::vector<Case> cases = {
        {"winter", local_days{2026y / 12 / 14} + 10h + 30min,
         sys_days{2026y / 12 / 14} + 9h + 30min},
        {"summer", local_days{2026y / 7 / 1} + 12h, sys_days{2026y / 7 / 1} + 10h},
        {"just after midnight", local_days{2026y / 1 / 1} + 30min,
         sys_days{2025y / 12 / 31} + 23h + 30min},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinnedLocalClock(c.Local).UtcNow(), c.Utc) << c.Name;
}

} // namespace
} // namespace vesk
