#pragma once

// The login loop around the PIN pad: a few attempts, each PIN checked by the user manager.

#include <functional>
#include <optional>
#include <string>

namespace vesk {

enum class TLoginOutcome {
    LoggedIn,  ///< a PIN was accepted
    Cancelled, ///< the operator cancelled the pad
    Exhausted, ///< every attempt failed
};

class TLoginLoop {
public:
    static constexpr int kMaxAttempts = 4;

    /// Shows the pad; the typed PIN, or nullopt when the operator cancelled.
    using ShowPad = std::function<std::optional<std::string>()>;
    /// Checks a PIN and makes its user current; true when that user is active.
    using CheckPin = std::function<bool(const std::string& pin)>;

    TLoginLoop(ShowPad showPad, CheckPin checkPin);

    /// Shows the pad at most kMaxAttempts times and stops at the first accepted PIN or at a
    /// cancel. The caller ends the program on anything but LoggedIn.
    [[nodiscard]] TLoginOutcome Run();

    /// How many times the pad was shown by the last Run.
    [[nodiscard]] int Attempts() const { return attempts_; }

private:
    ShowPad showPad_;
    CheckPin checkPin_;
    int attempts_ = 0;
};

} // namespace vesk
