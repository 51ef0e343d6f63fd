#pragma once

#include "platform/IClock.h"

#include <chrono>

namespace vesk::test {

/// A clock that stays where the test put it, so "now" and "today" are the same on every run.
class FixedClock final : public IClock {
public:
    explicit FixedClock(std::chrono::local_seconds now)
        : now_(now) {}
    void Set(std::chrono::local_seconds now) { now_ = now; }
    [[nodiscard]] std::chrono::local_seconds Now() const override { return now_; }
    /// The test clock runs in UTC+1 (winter in Ljubljana).
    [[nodiscard]] std::chrono::sys_seconds UtcNow() const override {
        return std::chrono::sys_seconds{now_.time_since_epoch() - std::chrono::hours{1}};
    }

private:
    std::chrono::local_seconds now_;
};

inline std::chrono::local_seconds LocalTime(int year, unsigned month, unsigned day, int hour = 0,
                                            int minute = 0, int second = 0) {
    using namespace std::chrono;
    return local_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute}
           + seconds{second};
}

} // namespace vesk::test
