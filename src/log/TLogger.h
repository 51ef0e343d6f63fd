#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace vesk {

/// The workstation's support log: one line per call, appended to one text file.
///
/// Line layout: "yyyy-mm-dd hh:nn:ss" (local time), a blank, the level name right-aligned
/// in 7 characters, two blanks, the text. Levels 0-1 are "Debug", 2 "Info", 3 "Warning",
/// 4-5 "Error". Calls below the threshold write nothing. Writes are serialised so lines
/// from several threads never interleave. The first failed write stops logging for the
/// rest of the run: a full disk must not take the till down with it.
///
/// The file is readable by its owner only (lines may name customers and files) and is
/// rotated by size: when a line would take it past the limit, "ErrorLog.Txt" becomes
/// "ErrorLog.Txt.1", the older copies move one number up and the oldest beyond the kept
/// count is dropped. A packet storm therefore cannot fill the disk.
class TLogger {
public:
    /// The one logger of the process, behind InitLog/LogMessage/StopLog.
    [[nodiscard]] static TLogger& Instance();

    static constexpr std::uintmax_t kDefaultMaxBytes = 5 * 1024 * 1024;
    static constexpr int kDefaultKeptFiles = 3;

    void Init(int threshold, const std::filesystem::path& file);
    /// Also hands every line of `minimumLevel` or above to `echo` (text without the time
    /// stamp), whether or not a file is open; an empty `echo` ends that. For command-line
    /// tools, which show the server's reason for a failure on their error output.
    void SetEcho(int minimumLevel, std::function<void(int level, std::string_view text)> echo);
    /// Size limit of the file and how many older files are kept (at least 1); applies from
    /// the next line on.
    void SetRotation(std::uintmax_t maxBytes, int keptFiles);
    void Message(int level, std::string_view text);
    void Stop();
    /// False after Stop or after a failed write.
    [[nodiscard]] bool Active();
    /// True when a line at `level` would be written; takes no lock.
    [[nodiscard]] bool Enabled(int level) const {
        return level >= writtenFrom_.load() || level >= echoFrom_.load();
    }

    /// "Debug", "Info", "Warning" or "Error" for levels 0-5.
    [[nodiscard]] static std::string_view LevelName(int level);
    /// One line as it goes into the file, without the line break.
    [[nodiscard]] static std::string FormatLine(const std::tm& localTime, int level,
                                                std::string_view text);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void WriteLocked(int level, std::string_view text);
    [[nodiscard]] bool OpenLocked();
    void RotateLocked();

    std::mutex mutex_;
    int threshold_ = 2;
    bool active_ = false;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::filesystem::path path_;
    std::function<void(int, std::string_view)> echo_;
    int echoLevel_ = 4;
    std::uintmax_t size_ = 0;
    std::uintmax_t maxBytes_ = kDefaultMaxBytes;
    int keptFiles_ = kDefaultKeptFiles;
    // The threshold while active, else above every level: read without the lock.
    std::atomic<int> writtenFrom_{INT_MAX};
    // The lowest level the echo takes, else above every level: read without the lock.
    std::atomic<int> echoFrom_{INT_MAX};
};

} // namespace vesk
