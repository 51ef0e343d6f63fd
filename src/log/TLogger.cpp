/*
 * Writes the support log through one process-wide logger. Init sets the threshold and opens the
 * file; Message hands a line to the echo when one is set, then passes lines at or above the
 * threshold to WriteLocked, which stamps, rotates and appends them. Every public call that touches
 * state takes mutex_, and the Locked helpers expect it held. writtenFrom_ and echoFrom_ copy the
 * two thresholds into atomics so Enabled can answer without the lock.
 */
#include "log/TLogger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace vesk {

TLogger& TLogger::Instance() {
    static TLogger logger;
    return logger;
}

std::string_view TLogger::LevelName(int level) {
    // Levels 0 and 1, and anything below them, read "Debug"; 4, 5 and anything higher read
    // "Error".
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
    // "%7.*s" right-aligns the name in seven characters, so "Info" gets three leading blanks. The
    // precision limits the read to the view's size, since a string_view need not end in a null.
    std::snprintf(name, sizeof name, "%7.*s", static_cast<int>(levelName.size()), levelName.data());
    std::string line;
    line.reserve(32 + text.size());
    line.append(stamp).append(" ").append(name).append("  ").append(text);
    return line;
}

void TLogger::Init(int threshold, const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    threshold_ = threshold;
    // active_ is set even when no file opens; WriteLocked then returns at once because file_ is
    // null.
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
    path_ = file;
    if (!OpenLocked()) {
        WriteLocked(4, "Logging to file failed: " + file.string());
        return;
    }
    WriteLocked(2, "Logging to: " + file.string());
    // writtenFrom_ is raised to the threshold only once the file is open, so Enabled reports false
    // after a failed Init.
    writtenFrom_ = threshold;
}

void TLogger::SetRotation(std::uintmax_t maxBytes, int keptFiles) {
    std::lock_guard lock(mutex_);
    maxBytes_ = maxBytes;
    // Rotation always keeps at least one numbered copy.
    keptFiles_ = std::max(1, keptFiles);
}

bool TLogger::OpenLocked() {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // A log left by an older version may still be readable by everyone.
        if ((info.st_mode & 0077) != 0)
            (void)::fchmod(fd, 0600);
        // size_ starts at the existing length, so bytes left by earlier runs count toward the
        // limit.
        size_ = static_cast<std::uintmax_t>(info.st_size);
    } else {
        size_ = 0;
    }
    file_.reset(::fdopen(fd, "ab"));
    if (!file_) {
        ::close(fd);
        return false;
    }
    return true;
}

void TLogger::RotateLocked() {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path_, error))
        return;
    file_.reset();
    const auto numbered = [this](int number) {
        return std::filesystem::path(path_.string() + "." + std::to_string(number));
    };
    // With keptFiles_ 3: ".3" is removed, ".2" becomes ".3", ".1" becomes ".2", and the live file
    // becomes ".1". Errors are ignored.
    std::filesystem::remove(numbered(keptFiles_), error);
    for (int number = keptFiles_ - 1; number >= 1; --number)
        std::filesystem::rename(numbered(number), numbered(number + 1), error);
    std::filesystem::rename(path_, numbered(1), error);
    if (!OpenLocked())
        active_ = false;
}

void TLogger::SetEcho(int minimumLevel,
                      std::function<void(int level, std::string_view text)> echo) {
    std::lock_guard lock(mutex_);
    echoLevel_ = minimumLevel;
    echo_ = std::move(echo);
    // An empty echo sets echoFrom_ to INT_MAX, so Enabled ignores it.
    echoFrom_ = echo_ ? minimumLevel : INT_MAX;
}

void TLogger::Message(int level, std::string_view text) {
    std::lock_guard lock(mutex_);
    // The echo runs before the active and threshold checks, so it still gets lines after Stop. It
    // runs under mutex_, so it must not call back into the logger.
    if (echo_ && level >= echoLevel_)
        echo_(level, text);
    if (!active_ || level < threshold_)
        return;
    WriteLocked(level, text);
}

void TLogger::Stop() {
    std::lock_guard lock(mutex_);
    active_ = false;
    // Clearing writtenFrom_ makes Enabled return false at once.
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
    // With maxBytes_ 100 and size_ 90, a 20-byte line rotates first. The size_ > 0 check lets an
    // oversized line go into an empty file instead of rotating it again and again.
    if (size_ > 0 && size_ + line.size() > maxBytes_) {
        RotateLocked();
        if (!file_)
            return;
    }
    const bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size()
                         && std::fflush(file_.get()) == 0;
    if (written)
        size_ += line.size();
    if (!written) {
        // No retry and no message: the rest of the run goes without a log.
        active_ = false;
        writtenFrom_ = INT_MAX;
        file_.reset();
    }
}

} // namespace vesk
