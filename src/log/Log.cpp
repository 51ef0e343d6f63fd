#include "log/Log.h"

#include "log/TLogger.h"

namespace vesk {

void InitLog(int threshold, const std::filesystem::path& file) {
    TLogger::Instance().Init(threshold, file);
}

void LogMessage(int level, std::string_view text) {
    TLogger::Instance().Message(level, text);
}

void StopLog() {
    TLogger::Instance().Stop();
}

} // namespace vesk
