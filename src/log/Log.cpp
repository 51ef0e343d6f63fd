/*
 * Forwards every log call to the one process-wide TLogger, turning a TLogLevel into its number so
 * both LogMessage overloads reach the same Message call.
 */
#include "log/Log.h"

#include "log/TLogger.h"

namespace vesk {

void InitLog(int threshold, const std::filesystem::path& file) {
    TLogger::Instance().Init(threshold, file);
}

void LogMessage(TLogLevel level, std::string_view text) {
    TLogger::Instance().Message(static_cast<int>(level), text);
}

void LogMessage(int level, std::string_view text) {
    TLogger::Instance().Message(level, text);
}

bool LogEnabled(TLogLevel level) {
    return TLogger::Instance().Enabled(static_cast<int>(level));
}

void StopLog() {
    TLogger::Instance().Stop();
}

} // namespace vesk
