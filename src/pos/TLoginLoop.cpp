/*
 * Shows the PIN pad again and again until a PIN is accepted, the operator cancels, or kMaxAttempts
 * showings pass.
 */
#include "pos/TLoginLoop.h"

#include <utility>

namespace vesk {

TLoginLoop::TLoginLoop(ShowPad showPad, CheckPin checkPin)
    : showPad_(std::move(showPad))
    , checkPin_(std::move(checkPin)) {}

TLoginOutcome TLoginLoop::Run() {
    // Reset so that Attempts counts only this run.
    attempts_ = 0;
    while (attempts_ < kMaxAttempts) {
        ++attempts_;
        auto pin = showPad_();
        if (!pin) {
            return TLoginOutcome::Cancelled;
        }
        if (checkPin_(*pin)) {
            return TLoginOutcome::LoggedIn;
        }
    }
    return TLoginOutcome::Exhausted;
}

} // namespace vesk
