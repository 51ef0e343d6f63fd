#pragma once
// What the till does with its first command-line argument: a settings file to import, an INI
// file to use, or nothing.

#include <filesystem>
#include <string>

namespace vesk {

struct TStartupArgs {
    enum class TAction {
        None,       ///< no argument, or one that is ignored
        ImportVesk, ///< copy the settings file into the default INI file and restart
        UseIni,     ///< `IniPath` was chosen by the argument
    };

    TAction Action = TAction::None;
    std::filesystem::path IniPath;  ///< the INI file to read
    std::filesystem::path VeskFile; ///< the settings file to import (ImportVesk)

    /// Decides from `argument` (empty when none). `defaultIni` is the data folder's INI file,
    /// `programFile` the running program, `dataFolder` where a bare INI name is looked for.
    /// A ".vesk" file that exists is imported; an ".ini" argument (any case, or a name that
    /// ends in a bare ".") is used when it exists (a bare name inside the data folder), else
    /// the INI file next to the program is used; anything else is ignored.
    [[nodiscard]] static TStartupArgs Resolve(const std::string& argument,
                                              const std::filesystem::path& defaultIni,
                                              const std::filesystem::path& programFile,
                                              const std::filesystem::path& dataFolder);
};

} // namespace vesk
