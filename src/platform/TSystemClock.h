#pragma once

#include "platform/IClock.h"

namespace vesk {

/// The machine's own clock in its local time zone.
class TSystemClock final : public IClock {
public:
    [[nodiscard]] std::chrono::local_seconds Now() const override;
    [[nodiscard]] std::chrono::sys_seconds UtcNow() const override;
};

} // namespace vesk
