#pragma once

#include <string>

namespace vesk {

/// Which counter readings the counter entry at log-off accepts. A source marked "CLEAR"
/// starts from 0 and must be read again; a reading below the stored one is a fault unless
/// the source is marked "FREE" (a counter that may be reset).
class TCounterRules {
public:
    /// The reading the entry starts from.
    [[nodiscard]] static int StartReading(int stored, const std::string& params);
    /// True when `typed` may be stored over `stored`.
    [[nodiscard]] static bool IsAccepted(int stored, int typed, const std::string& params);
    /// The operator's message for a refused reading.
    [[nodiscard]] static std::string RefusalText(const std::string& description);
};

} // namespace vesk
