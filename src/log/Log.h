#pragma once

// The log calls every subsystem uses. Level 0-1 tracing, 2 information, 3 warning,
// 4 error, 5 serious error; the threshold is 2 in the till.

#include <filesystem>
#include <string_view>

namespace vesk {

/// Opens the log on `file` (nothing is written to a file when `file` is empty or its folder
/// is missing) and activates it with `threshold`.
void InitLog(int threshold, const std::filesystem::path& file);

/// Writes one line when `level` is at least the threshold.
void LogMessage(int level, std::string_view text);

/// Deactivates the log; later LogMessage calls write nothing.
void StopLog();

} // namespace vesk
