#pragma once

// Helpers shared by the data tests: a second, independent client connection (the "outside
// world" that checks what really reached the database, or kills our connection) and a
// capture of the log file.

#include "data/TConnectionParams.h"
#include "log/Log.h"

#include <gtest/gtest.h>
#include <mysql.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace vesk::test {

/// A plain utf8mb4 client connection, independent of the code under test.
class RawConnection {
public:
    explicit RawConnection(const TConnectionParams& params) {
        handle_ = mysql_init(nullptr);
        mysql_options(handle_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        const char* database = params.Database.empty() ? nullptr : params.Database.c_str();
        if (!mysql_real_connect(handle_, params.Host.c_str(), params.User.c_str(),
                                params.Password.c_str(), database, params.Port, nullptr, 0))
            ADD_FAILURE() << "raw connect: " << mysql_error(handle_);
    }
    ~RawConnection() { mysql_close(handle_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void Exec(const std::string& sql) {
        if (mysql_query(handle_, sql.c_str()) != 0)
            ADD_FAILURE() << sql << ": " << mysql_error(handle_);
        if (MYSQL_RES* result = mysql_store_result(handle_))
            mysql_free_result(result);
    }
    /// First column of the first row; nullopt for NULL or no row.
    std::optional<std::string> One(const std::string& sql) {
        if (mysql_query(handle_, sql.c_str()) != 0) {
            ADD_FAILURE() << sql << ": " << mysql_error(handle_);
            return std::nullopt;
        }
        MYSQL_RES* result = mysql_store_result(handle_);
        std::optional<std::string> value;
        if (result) {
            if (MYSQL_ROW row = mysql_fetch_row(result); row && row[0])
                value = std::string(row[0], mysql_fetch_lengths(result)[0]);
            mysql_free_result(result);
        }
        return value;
    }
    /// Kills connection `id` and waits until the server has really let go of it, so the next
    /// statement on it fails deterministically.
    void Kill(std::uint64_t id) {
        Exec("KILL CONNECTION " + std::to_string(id));
        for (int i = 0; i < 200; ++i) {
            if (One("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = "
                    + std::to_string(id))
                == "0")
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "connection " << id << " survived KILL";
    }

private:
    MYSQL* handle_ = nullptr;
};

/// Sends every log level to a file of its own for the life of the object.
class LogCapture {
public:
    LogCapture()
        : file_(std::filesystem::temp_directory_path()
                / ("vesk-data-log-" + std::to_string(::getpid()) + "-"
                   + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log")) {
        std::filesystem::remove(file_);
        InitLog(0, file_);
    }
    ~LogCapture() {
        StopLog();
        std::filesystem::remove(file_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::string Text() const {
        std::ifstream in(file_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    [[nodiscard]] int Count(const std::string& what) const {
        const auto text = Text();
        int count = 0;
        for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
            ++count;
        return count;
    }

private:
    std::filesystem::path file_;
};

} // namespace vesk::test
