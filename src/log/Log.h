#pragma once

// The log calls every subsystem uses; the till's threshold is `TLogLevel::Info`.

#include <filesystem>
#include <string_view>

namespace vesk {

/// How much a log line matters. A line is written when its level is at least the threshold
/// given to InitLog; the numbers are the ones kept in settings and INI files.
enum class TLogLevel : int {
    Trace = 0,   ///< fine tracing, switched on only while hunting a fault
    Debug = 1,   ///< every statement and its timing
    Info = 2,    ///< what the till did (the till's own threshold)
    Warning = 3, ///< something odd that the till worked around
    Error = 4,   ///< an operation failed
    Serious = 5, ///< the till cannot work as configured (missing account, broken schema)
};

/// Opens the log on `file` (nothing is written to a file when `file` is empty or its folder
/// is missing) and activates it with `threshold`.
void InitLog(int threshold, const std::filesystem::path& file);

/// Writes one line when `level` is at least the threshold.
void LogMessage(TLogLevel level, std::string_view text);
/// The same with the level as its number (0-5).
void LogMessage(int level, std::string_view text);

/// True when a line at `level` would be written now; lets a caller skip putting together a
/// costly text (a statement's trace) that nobody would read.
[[nodiscard]] bool LogEnabled(TLogLevel level);

/// Deactivates the log; later LogMessage calls write nothing.
void StopLog();

} // namespace vesk
