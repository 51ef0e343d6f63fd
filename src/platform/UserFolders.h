#pragma once

// The per-user folders of a Linux desktop that stand in for the Windows special folders.

#include <filesystem>
#include <string_view>

namespace vesk {

/// $HOME, or the password database's home folder when HOME is unset.
[[nodiscard]] std::filesystem::path HomeFolder();

/// $XDG_DATA_HOME when set to an absolute path, else `home`/.local/share.
[[nodiscard]] std::filesystem::path DataHomeFolder(const std::filesystem::path& home,
                                                   std::string_view xdgDataHome);

/// $XDG_CONFIG_HOME when set to an absolute path, else `home`/.config.
[[nodiscard]] std::filesystem::path ConfigHomeFolder(const std::filesystem::path& home,
                                                     std::string_view xdgConfigHome);

/// The user's documents folder: XDG_DOCUMENTS_DIR of `configHome`/user-dirs.dirs ("$HOME/…"
/// or an absolute path), else `home`/Documents.
[[nodiscard]] std::filesystem::path DocumentsFolder(const std::filesystem::path& home,
                                                    const std::filesystem::path& configHome);

/// The value of environment variable `name`, empty when unset.
[[nodiscard]] std::string_view EnvironmentValue(const char* name);

} // namespace vesk
