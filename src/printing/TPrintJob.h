#pragma once

#include <string>

namespace vesk {

/// How a print job ended, as far as the printer told. Only `Completed` counts as printed.
struct TPrintJob {
    enum class TState {
        Completed, ///< the printer (or the print server) reported the end of the job
        Failed,    ///< refused, broken off or the printer reported a fault
        Unknown,   ///< sent, but no end of the job was reported in time
    };
    TState State = TState::Failed;
    std::string Error;

    [[nodiscard]] bool Completed() const { return State == TState::Completed; }
};

} // namespace vesk
