/*
 * Reads the shell settings from the INI section "Linux". Each key falls back to the field's
 * current value, so a missing key keeps whatever was set before ReadIni.
 */
#include "app/TShellSettings.h"

#include "platform/TIniFile.h"

namespace vesk {

namespace {
constexpr const char* kSection = "Linux";
}

void TShellSettings::ReadIni(const TIniFile& ini) {
    UpdatePackage = ini.ReadString(kSection, "UpdatePackage", UpdatePackage);
    UpdateSha256 = ini.ReadString(kSection, "UpdateSha256", UpdateSha256);
    InstallCommand = ini.ReadString(kSection, "InstallCommand", InstallCommand);
    RemoteSupportSha256 = ini.ReadString(kSection, "RemoteSupportSha256", RemoteSupportSha256);
    RemoteSupportProgram = ini.ReadString(kSection, "RemoteSupportProgram", RemoteSupportProgram);
    PowerOffCommand = ini.ReadString(kSection, "PowerOffCommand", PowerOffCommand);
}

} // namespace vesk
