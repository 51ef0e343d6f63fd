#pragma once

#include <chrono>

namespace vesk {

/// Where "now" comes from. Production code takes the machine's clock (`TSystemClock`); tests
/// hand in a fixed one so dates that depend on today stay the same on every run.
class IClock {
public:
    virtual ~IClock() = default;
    /// The local wall-clock time of this machine, in whole seconds.
    [[nodiscard]] virtual std::chrono::local_seconds Now() const = 0;
    /// The same moment in UTC. By default `Now()` read in the machine's time zone, so a test
    /// clock that pins only `Now()` still works.
    [[nodiscard]] virtual std::chrono::sys_seconds UtcNow() const;
};

} // namespace vesk
