/*
 * Gives each test its own scratch folder, named from a prefix, the process id and the suite and
 * test name, and points the log at ErrorLog.Txt inside it; the destructor stops the log before
 * deleting the folder.
 */
#pragma once

// A folder of the running test's own under the temporary folder, removed afterwards, and the
// log opened there at level 0 so a secret in any log line would show.

#include "log/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vesk::test {

class TTempFolder {
public:
    explicit TTempFolder(const std::string& prefix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised test names contain slashes, which would otherwise create nested folders.
        for (auto& c : name)
            if (c == '/')
                c = '_';
        path_ = std::filesystem::temp_directory_path()
                / (prefix + "-" + std::to_string(::getpid()) + "-" + name);
        // Leftovers from an earlier run with the same pid and name are removed first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        InitLog(0, path_ / "ErrorLog.Txt");
    }
    ~TTempFolder() {
        StopLog();
        std::filesystem::remove_all(path_);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    // Reads the whole log file on each call, so the result holds everything logged so far in this
    // test.
    [[nodiscard]] std::string Log() const { return ReadAll(path_ / "ErrorLog.Txt"); }

    static std::string ReadAll(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void WriteAll(const std::filesystem::path& file, const std::string& text) {
        // Truncation replaces any earlier content of the file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }

private:
    std::filesystem::path path_;
};

} // namespace vesk::test
