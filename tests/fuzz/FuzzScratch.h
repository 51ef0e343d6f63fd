#pragma once

// A folder of one fuzz process for the files a target reads and writes, removed at exit.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vesk::fuzz {

class TScratchFolder {
public:
    explicit TScratchFolder(const std::string& name) {
        // Memory-backed where there is such a folder: writers sync their files.
        std::error_code error;
        const auto base = std::filesystem::is_directory("/dev/shm", error)
                              ? std::filesystem::path("/dev/shm")
                              : std::filesystem::temp_directory_path();
        path_ = base / (name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~TScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace vesk::fuzz
