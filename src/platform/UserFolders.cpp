/*
 * Resolves the per-user folders from the environment, the password database and the XDG
 * configuration. Each function falls back to a fixed default, so a path is always returned.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace vesk {

std::string_view EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

std::filesystem::path HomeFolder() {
    // A HOME that is set but empty counts as unset. With no home entry either, the filesystem root
    // is used.
    if (const auto home = EnvironmentValue("HOME"); !home.empty())
        return std::filesystem::path(home);
    if (const auto* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return std::filesystem::path(entry->pw_dir);
    return std::filesystem::path("/");
}

std::filesystem::path DataHomeFolder(const std::filesystem::path& home,
                                     std::string_view xdgDataHome) {
    // Relative values are invalid by the XDG rules and are ignored.
    if (!xdgDataHome.empty() && xdgDataHome.front() == '/')
        return std::filesystem::path(xdgDataHome);
    return home / ".local" / "share";
}

std::filesystem::path ConfigHomeFolder(const std::filesystem::path& home,
                                       std::string_view xdgConfigHome) {
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/')
        return std::filesystem::path(xdgConfigHome);
    return home / ".config";
}

std::filesystem::path DocumentsFolder(const std::filesystem::path& home,
                                      const std::filesystem::path& configHome) {
    std::ifstream in(configHome / "user-dirs.dirs");
    // A missing file leaves the stream failed, so the loop never runs and the default is returned.
    // The first line that yields a path wins, and lines with leading blanks never match.
    for (std::string line; std::getline(in, line);) {
        constexpr std::string_view name = "XDG_DOCUMENTS_DIR=";
        if (!line.starts_with(name))
            continue;
        std::string value = line.substr(name.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // "$HOME" alone gives home, and "$HOME/Docs" gives home/Docs. A value such as "$HOMEX", or
        // a relative path, yields nothing, and the search goes on.
        if (value.starts_with("$HOME")) {
            const auto rest = value.substr(5);
            if (rest.empty())
                return home;
            if (rest.front() == '/')
                return home / rest.substr(1);
        } else if (value.starts_with('/')) {
            return std::filesystem::path(value);
        }
    }
    return home / "Documents";
}

} // namespace vesk
