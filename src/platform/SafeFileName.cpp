/*
 * Accepts a file name only when it is a single base name, and joins such a name to a folder.
 */
#include "platform/SafeFileName.h"

namespace vesk {

std::optional<std::string> SafeBaseName(std::string_view name) {
    // Checked first because neither "." nor ".." contains a separator.
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    // Either separator: names come from Windows workstations as well.
    if (name.find_first_of("/\\:") != std::string_view::npos)
        return std::nullopt;
    // ".." anywhere is refused, so "a..b" is rejected along with "..".
    if (name.find("..") != std::string_view::npos)
        return std::nullopt;
    // NUL, every other byte below 0x20 and DEL are refused.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            return std::nullopt;
    return std::string(name);
}

std::optional<std::filesystem::path> PathInFolder(const std::filesystem::path& folder,
                                                  std::string_view name) {
    auto base = SafeBaseName(name);
    if (!base)
        return std::nullopt;
    // The name was already checked and cannot leave `folder`.
    return folder / *base;
}

} // namespace vesk
