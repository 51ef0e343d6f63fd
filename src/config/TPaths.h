#pragma once

// The folder record: where the program, its data, logs, reports and the user's import and
// export folders are. Every folder path ends with "/" (or is empty).

#include <filesystem>
#include <string>

namespace vesk {

/// What the program's own folder record is built from. Tests fill it with a temporary
/// program folder and home; the program takes FromProcess.
struct TPathsEnvironment {
    std::filesystem::path ProgramFile; ///< absolute path of the program file
    std::string ProgramBaseName;       ///< names the data folder and the INI file: "VeskPOS"
    std::filesystem::path Home;
    std::filesystem::path DataHome;   ///< $XDG_DATA_HOME or ~/.local/share
    std::filesystem::path ConfigHome; ///< $XDG_CONFIG_HOME or ~/.config (user-dirs.dirs)

    /// The running program (/proc/self/exe), the user's home and XDG folders.
    [[nodiscard]] static TPathsEnvironment FromProcess(std::string programBaseName);
};

struct TPaths {
    std::string AppExeLocat;
    std::string Plugins;
    std::string Application;
    std::string Temp;
    std::string Logs;
    std::string Resources;
    std::string Reports;
    std::string Statistics;
    std::string Tools;
    std::string Certificates;
    std::string CustomFolder;
    std::string UserMyDocs;
    std::string Desktop;
    std::string Imports;
    std::string Exprts;
    std::string VeskBox;
    std::string VehicleRoot;
    std::string Scanned;
    std::string AppINI; ///< a file, not a folder
    std::string Profiles;
    std::string Languages;
    std::string AppData;
    std::string LocalAppData;

    /// The program's own record. The data folder is the program folder when the portable
    /// marker (the program file with extension ".usb") lies next to the program, else
    /// DataHome/<ProgramBaseName>/. AppINI is the default INI file: data folder +
    /// ProgramBaseName + ".ini".
    [[nodiscard]] static TPaths Build(const TPathsEnvironment& environment);

    /// Creates the data folder (with its parents), then, without checking, Resources,
    /// Certificates, Temp, Tools, Logs and Reports. False when the data folder cannot be
    /// created; "Napaka med izdelavo mape: " and the folder are logged at level 4 and the
    /// caller tells the operator.
    [[nodiscard]] bool CreateFolders() const;

    bool operator==(const TPaths&) const = default;
};

/// `folder` as text ending with exactly one "/" (empty stays empty).
[[nodiscard]] std::string FolderText(const std::filesystem::path& folder);

} // namespace vesk
