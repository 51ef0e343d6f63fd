/*
 * Maps a backslash-separated key path onto one INI file below the store's root, and reads or
 * writes its sections and values through TIniFile. Each read opens the file afresh, so it sees the
 * latest write, and a rejected key path reads as the default. A write creates the key's folders
 * first, then loads the file, sets escaped values, deletes removed names and saves once.
 */
#include "platform/TKeyStore.h"

#include "platform/AsciiText.h"
#include "platform/TIniFile.h"
#include "platform/UserFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace vesk {
namespace {

constexpr std::string_view kFileExtension = ".ini";

// Any empty part (from an empty path, or a leading, trailing or doubled backslash) rejects the
// whole path. So does a "." or ".." part, or a part holding '/', NUL, CR or LF.
// Software\Velmora\Vesk gives three parts.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view keyPath) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = keyPath.find('\\', start);
        const auto part = keyPath.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == ".."
            || part.find_first_of(std::string_view("/\0\n\r", 4)) != std::string_view::npos)
            return std::nullopt;
        parts.emplace_back(part);
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// The existing entry of `folder` named `name` in any letter case, else `name` as given.
std::filesystem::path Child(const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    if (std::filesystem::exists(folder / name, error))
        return folder / name;
    // A folder that cannot be listed reports through the error code and gives no entries, so the
    // name comes back as given.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (SameNameIgnoringCase(entry.path().filename().string(), name))
            return entry.path();
    }
    return folder / name;
}

// Registry values may span lines ("Properties" has one entry per line); the file keeps
// one line per value.
std::string Escape(std::string_view value) {
    // The backslash itself is doubled so Unescape can tell a stored line break from a real
    // backslash followed by n: C:\new is stored as C:\\new.
    std::string out;
    for (const char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Unescape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the end is kept. Any escape other than \n or \r yields the escaped
        // character, so \t reads back as t.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

bool CreatePrivateFolders(const std::filesystem::path& folder, std::string& error) {
    std::filesystem::path current;
    for (const auto& part : folder) {
        current /= part;
        // Builds each prefix of the path in turn and accepts EEXIST, so folders that already exist
        // keep their mode. Only newly made ones get 0700, less the umask.
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + current.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

} // namespace

TKeyStore::TKeyStore(std::filesystem::path root)
    : root_(std::move(root)) {}

std::filesystem::path TKeyStore::DefaultRoot() {
    return ConfigHomeFolder(HomeFolder(), EnvironmentValue("XDG_CONFIG_HOME")) / "veskpos"
           / "registry";
}

std::optional<std::filesystem::path> TKeyStore::KeyFile(std::string_view keyPath) const {
    const auto parts = SplitKeyPath(keyPath);
    if (!parts)
        return std::nullopt;
    auto path = root_;
    for (std::size_t i = 0; i + 1 < parts->size(); ++i)
        path = Child(path, (*parts)[i]);
    return Child(path, parts->back() + std::string(kFileExtension));
}

bool TKeyStore::SubkeyExists(std::string_view keyPath, std::string_view subkey) const {
    const auto file = KeyFile(keyPath);
    return file && TIniFile(*file).SectionExists(subkey);
}

std::string TKeyStore::ReadString(std::string_view keyPath, std::string_view subkey,
                                  std::string_view name, std::string_view defaultValue) const {
    const auto file = KeyFile(keyPath);
    if (!file)
        return std::string(defaultValue);
    const TIniFile ini(*file);
    // Checked first so that a default comes back as the caller gave it, not unescaped.
    if (!ini.ValueExists(subkey, name))
        return std::string(defaultValue);
    return Unescape(ini.ReadString(subkey, name, {}));
}

int TKeyStore::ReadInteger(std::string_view keyPath, std::string_view subkey, std::string_view name,
                           int defaultValue) const {
    const auto file = KeyFile(keyPath);
    return file ? TIniFile(*file).ReadInteger(subkey, name, defaultValue) : defaultValue;
}

bool TKeyStore::ReadBool(std::string_view keyPath, std::string_view subkey, std::string_view name,
                         bool defaultValue) const {
    // The default is passed as 1 or 0, and any non-zero stored integer counts as true.
    return ReadInteger(keyPath, subkey, name, defaultValue ? 1 : 0) != 0;
}

bool TKeyStore::WriteValues(std::string_view keyPath, std::string_view subkey,
                            const TValues& values, const std::vector<std::string>& removeNames) {
    const auto file = KeyFile(keyPath);
    if (!file) {
        lastError_ = "not a key path: " + std::string(keyPath);
        return false;
    }
    if (!CreatePrivateFolders(file->parent_path(), lastError_))
        return false;
    TIniFile ini(*file);
    for (const auto& [name, value] : values)
        ini.WriteString(subkey, name, Escape(value));
    // Removals run after the writes, so a name found in both values and removeNames ends up
    // removed.
    for (const auto& name : removeNames)
        ini.DeleteKey(subkey, name);
    if (!ini.UpdateFile()) {
        lastError_ = ini.LastError();
        return false;
    }
    // Cleared only on success, so after a failure LastError keeps the reason until the next
    // successful write.
    lastError_.clear();
    return true;
}

} // namespace vesk
