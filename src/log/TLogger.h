#pragma once

#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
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
class TLogger {
public:
    /// The one logger of the process, behind InitLog/LogMessage/StopLog.
    [[nodiscard]] static TLogger& Instance();

    void Init(int threshold, const std::filesystem::path& file);
    void Message(int level, std::string_view text);
    void Stop();
    /// False after Stop or after a failed write.
    [[nodiscard]] bool Active();
    /// True when a line at `level` would be written; takes no lock.
    [[nodiscard]] bool Enabled(int level) const { return level >= writtenFrom_.load(); }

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

    std::mutex mutex_;
    int threshold_ = 2;
    bool active_ = false;
    std::unique_ptr<std::FILE, FileCloser> file_;
    // The threshold while active, else above every level: read without the lock.
    std::atomic<int> writtenFrom_{INT_MAX};
};

} // namespace vesk
