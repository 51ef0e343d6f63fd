#pragma once

// File names that arrive from peers or the database name a file inside one of our folders
// and nothing else: they are reduced to a plain base name before they touch the disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

/// `name` when it is a plain file name: not empty, not "." or "..", no "/" or "\", no
/// ".." inside, no NUL or other control character, no drive colon. Nullopt otherwise.
[[nodiscard]] std::optional<std::string> SafeBaseName(std::string_view name);

/// `folder` / `name` when `name` is a safe base name; nullopt otherwise.
[[nodiscard]] std::optional<std::filesystem::path> PathInFolder(const std::filesystem::path& folder,
                                                                std::string_view name);

} // namespace vesk
