/*
 * Decides what the first command-line argument asks for by its extension, compared in upper case,
 * and by whether the file exists. An existing ".vesk" file becomes an import. An ".ini" name, or
 * one ending in a bare dot, picks the INI file, falling back to the program's own INI file.
 * Anything else leaves the default.
 */
#include "app/TStartupArgs.h"

#include <algorithm>
#include <system_error>

namespace vesk {

namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Swaps the program's extension for ".ini", or adds it when there is none, so "/opt/x/veskpos"
// gives "/opt/x/veskpos.ini".
std::filesystem::path NextToProgram(const std::filesystem::path& programFile) {
    auto ini = programFile;
    ini.replace_extension(".ini");
    return ini;
}

} // namespace

TStartupArgs TStartupArgs::Resolve(const std::string& argument,
                                   const std::filesystem::path& defaultIni,
                                   const std::filesystem::path& programFile,
                                   const std::filesystem::path& dataFolder) {
    TStartupArgs result;
    result.IniPath = defaultIni;
    if (argument.empty())
        return result;
    try {
        const std::filesystem::path file(argument);
        const std::string extension = Upper(file.extension().string());
        std::error_code error;
        if (extension == ".VESK" && std::filesystem::is_regular_file(file, error)) {
            result.Action = TAction::ImportVesk;
            result.VeskFile = file;
            return result;
        }
        // A name ending in "." has no extension for the path class, so it is treated as an INI
        // name here.
        const bool bareDot = !argument.empty() && argument.back() == '.';
        if (extension == ".INI" || bareDot) {
            result.Action = TAction::UseIni;
            std::filesystem::path candidate = file;
            if (!file.has_parent_path())
                candidate = dataFolder / file;
            // A bare name is looked for in the data folder, where it will be used from.
            if (std::filesystem::exists(candidate, error) || std::filesystem::exists(file, error))
                result.IniPath = file.has_parent_path() ? file : candidate;
            else
                result.IniPath = NextToProgram(programFile);
            return result;
        }
        // Any other extension, or a ".vesk" name that is no regular file, keeps Action None and
        // the default INI path.
        return result;
    } catch (...) {
        // Any exception while looking at the argument falls back to the INI file next to the
        // program.
        result.Action = TAction::UseIni;
        result.IniPath = NextToProgram(programFile);
        return result;
    }
}

} // namespace vesk
