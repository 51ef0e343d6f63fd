// The theme file reader and writer: a theme read from any file is written (into that file,
// keeping its other lines, and into a new file) and read back the same.

#include "fuzz/FuzzScratch.h"
#include "fuzz/FuzzTarget.h"
#include "log/Log.h"
#include "pos/TThemeManager.h"

#include <filesystem>
#include <fstream>

namespace vesk::fuzz {
namespace {

const std::filesystem::path& Folder() {
    static const TScratchFolder folder = [] {
        StopLog(); // unreadable colours are logged by the thousand; not under test
        return TScratchFolder("vesk-theme-fuzz");
    }();
    return folder.Path();
}

} // namespace

std::string CheckInput(const std::uint8_t* data, std::size_t size) {
    const auto file = Folder() / "fuzz.postheme";
    const auto fresh = Folder() / "fresh.postheme";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::filesystem::remove(fresh);

    TThemeManager theme;
    if (!theme.LoadThemeFromFile(file))
        return {}; // a theme of another program: the defaults stay, nothing to write
    if (!theme.SaveThemeToFile(fresh))
        return "the theme could not be written to a new file";
    TThemeManager again;
    if (!again.LoadThemeFromFile(fresh) || !(again == theme))
        return "a theme written to a new file read back differently";

    if (!theme.SaveThemeToFile(file))
        return "the theme could not be written into its own file";
    TThemeManager inPlace;
    if (!inPlace.LoadThemeFromFile(file) || !(inPlace == theme))
        return "a theme written into its own file read back differently";
    return {};
}

} // namespace vesk::fuzz
