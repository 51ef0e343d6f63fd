#pragma once

// A scratch folder per test for theme files and pictures, removed afterwards, and the folder
// the documentation's pictures go to.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace vesk::test {

class TScratchFolder {
public:
    TScratchFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path()
                / ("vesk_pos_" + std::to_string(random()) + "_" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

    std::filesystem::path Write(const std::string& name, const std::string& content) const {
        const auto file = path_ / name;
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    [[nodiscard]] std::string Read(const std::string& name) const {
        std::ifstream file(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};

/// Where the pictures for the documentation go: `sub` of the source tree with
/// VESK_WRITE_DOCS=1, else the scratch folder (drawn and checked, then thrown away).
inline std::filesystem::path DocsFolder(const TScratchFolder& scratch,
                                        const char* sub = "docs/screenshots") {
    const char* write = std::getenv("VESK_WRITE_DOCS");
    const char* root = std::getenv("VESK_SOURCE_ROOT");
    if (write && std::string(write) == "1" && root) {
        auto folder = std::filesystem::path(root) / sub;
        std::filesystem::create_directories(folder);
        return folder;
    }
    return scratch.Path();
}

} // namespace vesk::test
