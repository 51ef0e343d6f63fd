/*
 * Works out the program's folder record from a TPathsEnvironment snapshot and creates the writable
 * folders. FromProcess gathers the program file, home and XDG folders from the running process.
 * Build turns them into text paths that end in "/" via FolderText, and CreateFolders then makes
 * folders from that record.
 */
#include "config/TPaths.h"

#include "log/Log.h"
#include "platform/UserFolders.h"

#include <system_error>

namespace vesk {

std::string FolderText(const std::filesystem::path& folder) {
    std::string text = folder.string();
    if (text.empty())
        return text;
    // Trailing slashes collapse to one, so "/a/b///" gives "/a/b/" and "///" gives "/". The root
    // is returned as is so it never becomes "//".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text == "/" ? text : text + "/";
}

TPathsEnvironment TPathsEnvironment::FromProcess(std::string programBaseName) {
    TPathsEnvironment environment;
    std::error_code error;
    environment.ProgramFile = std::filesystem::read_symlink("/proc/self/exe", error);
    environment.ProgramBaseName = std::move(programBaseName);
    environment.Home = HomeFolder();
    environment.DataHome = DataHomeFolder(environment.Home, EnvironmentValue("XDG_DATA_HOME"));
    environment.ConfigHome =
        ConfigHomeFolder(environment.Home, EnvironmentValue("XDG_CONFIG_HOME"));
    return environment;
}

TPaths TPaths::Build(const TPathsEnvironment& environment) {
    TPaths paths;
    const auto programFolder = FolderText(environment.ProgramFile.parent_path());
    auto marker = environment.ProgramFile;
    marker.replace_extension(".usb");
    std::error_code error;
    // Any error while probing the marker counts as not portable. With program /opt/v/VeskPOS the
    // marker is /opt/v/VeskPOS.usb; without it, DataHome /home/u/.local/share gives the data
    // folder /home/u/.local/share/VeskPOS/.
    const bool portable = std::filesystem::exists(marker, error);
    const auto dataFolder =
        portable ? programFolder : FolderText(environment.DataHome / environment.ProgramBaseName);

    paths.AppExeLocat = programFolder;
    paths.Application = dataFolder;
    paths.Temp = dataFolder + "Temp/";
    paths.Logs = dataFolder + "Logs/";
    paths.Resources = dataFolder + "Resources/";
    paths.Reports = dataFolder + "Reports/";
    paths.Statistics = dataFolder + "Statistics/";
    // Tools, Certificates and Languages always sit in the program folder, even when the data lives
    // elsewhere.
    paths.Tools = programFolder + "Tools/";
    paths.Certificates = programFolder + "Certificates/";
    paths.UserMyDocs =
        FolderText(DocumentsFolder(environment.Home, environment.ConfigHome) / "Vesk");
    paths.Imports = paths.UserMyDocs + "Import/";
    paths.Exprts = paths.UserMyDocs + "Export/";
    paths.AppINI = dataFolder + environment.ProgramBaseName + ".ini";
    paths.Languages = programFolder + "Locale/";
    return paths;
}

bool TPaths::CreateFolders() const {
    std::error_code error;
    std::filesystem::create_directories(Application, error);
    const bool created = !error && std::filesystem::is_directory(Application, error);
    if (!created)
        LogMessage(4, "Napaka med izdelavo mape: " + Application);
    // Only these six are made, each one level deep, so their parents must already exist. Their
    // errors are ignored, and only the data folder decides the result.
    for (const auto* folder : {&Resources, &Certificates, &Temp, &Tools, &Logs, &Reports}) {
        if (!folder->empty())
            std::filesystem::create_directory(*folder, error);
    }
    return created;
}

} // namespace vesk
