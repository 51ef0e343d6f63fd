#include "log/TLogger.h"

#include <cstdio>
#include <ctime>

namespace vesk {

TLogger& TLogger::Instance() {
    static TLogger logger;
    return logger;
}

std::string_view TLogger::LevelName(int level) {
    if (level <= 1)
        return "Debug";
    if (level == 2)
        return "Info";
    if (level == 3)
        return "Warning";
    return "Error";
}

std::string TLogger::FormatLine(const std::tm& localTime, int level, std::string_view text) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &localTime);
    char name[16];
    const auto levelName = LevelName(level);
    std::snprintf(name, sizeof name, "%7.*s", static_cast<int>(levelName.size()), levelName.data());
    std::string line;
    line.reserve(32 + text.size());
    line.append(stamp).append(" ").append(name).append("  ").append(text);
    return line;
}

void TLogger::Init(int threshold, const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    threshold_ = threshold;
    file_.reset();
    active_ = true;
    // Without a file nothing is written at any level.
    writtenFrom_ = INT_MAX;
    if (file.empty()) {
        WriteLocked(2, "Logging to file disabled");
        return;
    }
    std::error_code error;
    const auto folder = file.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        WriteLocked(4, "Logging to file failed: " + file.string());
        return;
    }
    file_.reset(std::fopen(file.c_str(), "ab"));
    if (!file_) {
        WriteLocked(4, "Logging to file failed: " + file.string());
        return;
    }
    WriteLocked(2, "Logging to: " + file.string());
    writtenFrom_ = threshold;
}

void TLogger::Message(int level, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (!active_ || level < threshold_)
        return;
    WriteLocked(level, text);
}

void TLogger::Stop() {
    std::lock_guard lock(mutex_);
    active_ = false;
    writtenFrom_ = INT_MAX;
    file_.reset();
}

bool TLogger::Active() {
    std::lock_guard lock(mutex_);
    return active_;
}

void TLogger::WriteLocked(int level, std::string_view text) {
    if (!file_)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm localTime{};
    localtime_r(&now, &localTime);
    std::string line = FormatLine(localTime, level, text);
    line += '\n';
    const bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size()
                         && std::fflush(file_.get()) == 0;
    if (!written) {
        // No retry and no message: the rest of the run goes without a log.
        active_ = false;
        writtenFrom_ = INT_MAX;
        file_.reset();
    }
}

} // namespace vesk
