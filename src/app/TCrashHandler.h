#pragma once
// Writes a short report with a backtrace to a file when the program crashes.

#include <filesystem>

namespace vesk {

struct TCrashHandler {
    /// From now on a fatal signal (SEGV, BUS, FPE, ILL, ABRT) writes the signal and a
    /// backtrace to `reportFile` ("bugreport.txt" in the Logs folder), then ends the program
    /// with the signal's default action.
    static void Install(const std::filesystem::path& reportFile);
};

} // namespace vesk
