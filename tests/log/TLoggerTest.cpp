/*
 * Tests the logger: the line layout from FormatLine, the level threshold set by InitLog, that
 * StopLog or one failed write silences later calls until a fresh InitLog, whole lines under
 * concurrent writers, owner-only file mode, and rotation by size into numbered files. TLogger is
 * reached through one shared Instance, so the LogTest fixture gives each test its own temporary
 * folder and, in TearDown, stops the log and restores the default rotation, keeping one test's
 * settings out of the next.
 */
#include "log/TLogger.h"

#include "log/Log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vesk {
namespace {

// A missing or unreadable file gives an empty vector rather than an error.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Joining the process id and the test name keeps separate tests and parallel runs from
        // sharing a log file.
        folder_ = std::filesystem::temp_directory_path()
                  / ("vesk-log-" + std::to_string(::getpid()) + "-"
                     + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        file_ = folder_ / "ErrorLog.Txt";
    }
    void TearDown() override {
        // The log is stopped before the folder is removed, so nothing still writes into it.
        StopLog();
        TLogger::Instance().SetRotation(TLogger::kDefaultMaxBytes, TLogger::kDefaultKeptFiles);
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
    std::filesystem::path file_;
};

TEST(TLoggerFormat, LevelNamesArePaddedToSevenCharacters) {
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so these fields give 2026-12-04 09:05:07.
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 4;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 7;
    const struct {
        int Level;
        const char* Line;
    } cases[] = {
        {0, "2026-12-04 09:05:07   Debug  x"}, {1, "2026-12-04 09:05:07   Debug  x"},
        {2, "2026-12-04 09:05:07    Info  x"}, {3, "2026-12-04 09:05:07 Warning  x"},
        {4, "2026-12-04 09:05:07   Error  x"}, {5, "2026-12-04 09:05:07   Error  x"},
    };
    // Levels 0 and 1 both print as Debug and 4 and 5 both as Error; each name is right-aligned in
    // seven characters and followed by two spaces.
    for (const auto& row : cases)
        EXPECT_EQ(TLogger::FormatLine(time, row.Level, "x"), row.Line) << "level " << row.Level;
}

TEST_F(LogTest, WritesAtAndAboveTheThresholdOnly) {
    InitLog(2, file_);
    LogMessage(1, "tracing that must not appear");
    LogMessage(2, "Starting application...");
    LogMessage(5, "serious");
    const auto lines = ReadLines(file_);
    // InitLog writes its own "Logging to" Info line, then levels 2 and 5 follow; level 1 is below
    // threshold 2 and is dropped.
    ASSERT_EQ(lines.size(), 3u);
    const std::regex layout(
        R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} (  Debug|   Info|Warning|  Error)  .*)");
    for (const auto& line : lines)
        EXPECT_TRUE(std::regex_match(line, layout)) << line;
    // substr(20) skips the 19-character timestamp and its space, as in "2026-12-04 09:05:07 ".
    EXPECT_EQ(lines[0].substr(20), "   Info  Logging to: " + file_.string());
    EXPECT_EQ(lines[1].substr(20), "   Info  Starting application...");
    EXPECT_EQ(lines[2].substr(20), "  Error  serious");
}

TEST_F(LogTest, MissingFolderMeansNoFileAndNoCrash) {
    const auto missing = folder_ / "no-such-folder" / "ErrorLog.Txt";
    InitLog(2, missing);
    LogMessage(4, "goes nowhere");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(LogTest, StopLogSilencesLaterCalls) {
    InitLog(2, file_);
    StopLog();
    LogMessage(4, "after stop");
    // Only InitLog's own start line is in the file.
    EXPECT_EQ(ReadLines(file_).size(), 1u);
}

// /dev/full accepts the open and fails every write, like a full disk.
TEST_F(LogTest, OneFailedWriteStopsLoggingForTheRestOfTheRun) {
    InitLog(2, "/dev/full");
    LogMessage(4, "fails");
    EXPECT_FALSE(TLogger::Instance().Active());
    LogMessage(4, "still nothing");
    EXPECT_FALSE(TLogger::Instance().Active());
    // Only a new start of the log writes again.
    InitLog(2, file_);
    LogMessage(4, "after a fresh start");
    // The fresh start line plus the one message after it.
    EXPECT_EQ(ReadLines(file_).size(), 2u);
}

TEST_F(LogTest, LinesFromSeveralThreadsNeverInterleave) {
    InitLog(2, file_);
    const std::string payload(500, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&payload] {
            for (int i = 0; i < 200; ++i)
                LogMessage(2, payload);
        });
    for (auto& thread : threads)
        thread.join();
    const auto lines = ReadLines(file_);
    // 4 threads times 200 messages plus the start line give 801; the loop begins at index 1 to
    // skip that start line.
    ASSERT_EQ(lines.size(), 801u);
    for (std::size_t i = 1; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].substr(20), "   Info  " + payload) << "line " << i;
}

unsigned Mode(const std::filesystem::path& file) {
    struct stat info {};
    // Keeps only the permission bits; a failed stat gives 0, which never equals 0600.
    return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// The log names customers, files and peers: only its owner may read it, also when an older
// version left it open to everyone.
TEST_F(LogTest, TheFileIsReadableByItsOwnerOnly) {
    for (const bool existing : {false, true}) {
        std::filesystem::remove(file_);
        if (existing) {
            std::ofstream(file_) << "old line\n";
            ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
        }
        // With the umask cleared, a 0600 result must come from the logger itself and not from the
        // process mask.
        const mode_t before = ::umask(0);
        InitLog(2, file_);
        ::umask(before);
        LogMessage(2, "line");
        EXPECT_EQ(Mode(file_), 0600u) << (existing ? "existing file" : "new file");
        StopLog();
    }
}

// A flood of lines (a hostile peer, a loop gone wrong) keeps the log within the size limit
// times the kept files; the newest line is always in the current file.
TEST_F(LogTest, TheFileIsRotatedBySizeKeepingAFewOldOnes) {
    // A 1000-byte limit with two older files kept.
    TLogger::Instance().SetRotation(1000, 2);
    InitLog(2, file_);
    const std::string payload(90, 'p');
    for (int i = 0; i < 100; ++i)
        LogMessage(2, payload + std::to_string(i));
    const auto rotated = [&](int n) {
        return std::filesystem::path(file_.string() + "." + std::to_string(n));
    };
    ASSERT_TRUE(std::filesystem::exists(rotated(1)));
    ASSERT_TRUE(std::filesystem::exists(rotated(2)));
    EXPECT_FALSE(std::filesystem::exists(rotated(3)));
    for (const auto& file : {file_, rotated(1), rotated(2)}) {
        EXPECT_LE(std::filesystem::file_size(file), 1000u) << file;
        EXPECT_EQ(Mode(file), 0600u) << file;
    }
    const auto current = ReadLines(file_);
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back().substr(20), "   Info  " + payload + "99");
    // The older file holds the lines just before the current file's first one.
    const auto older = ReadLines(rotated(1));
    ASSERT_FALSE(older.empty());
    const auto number = [&](const std::string& line) {
        // Skips timestamp, level field and payload to read the trailing counter.
        return std::stoi(line.substr(20 + 9 + payload.size()));
    };
    // The .1 file is the one rotated most recently, so its last counter is one below the current
    // file's first.
    EXPECT_EQ(number(older.back()) + 1, number(current.front()));
}

} // namespace
} // namespace vesk
