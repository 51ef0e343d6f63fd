#pragma once

// File names that arrive in packets, reduced to a file directly inside one of our folders.

#include <filesystem>
#include <optional>
#include <string_view>

namespace vesk {

/// A peer names a report or resource file; it must never name anything else. The name must
/// be a plain base name: no "/", "\", "..", NUL, not empty. When the file exists, the file
/// it really is (symbolic links followed) must lie directly in the folder too.
class TPeerFileName {
public:
    /// The path inside `folder`, or nullopt (logged) when the name is refused.
    [[nodiscard]] static std::optional<std::filesystem::path>
    Resolve(const std::filesystem::path& folder, std::string_view name);
};

} // namespace vesk
