#pragma once
// Workstation settings of the Linux till that have no counterpart in the shared settings:
// how updates are verified and installed, which remote-support program may run, how the
// workstation is powered off. INI section "Linux".

#include <string>

namespace vesk {

class TIniFile;

struct TShellSettings {
    /// The update package's file name on the update server and in the Temp folder.
    std::string UpdatePackage = "veskpos.deb";
    /// SHA-256 the downloaded package must have; without it no update is installed.
    std::string UpdateSha256;
    /// The program (and its arguments) that installs the package; the package's path is
    /// appended as the last argument. Run directly, never through a shell.
    std::string InstallCommand;
    /// SHA-256 the remote-support program must have; without it it is never started.
    std::string RemoteSupportSha256;
    /// A remote-support program installed on this workstation (absolute path). When set it
    /// is started instead of a download, and only while its SHA-256 matches.
    std::string RemoteSupportProgram;
    /// Powers the workstation off (program and arguments, no shell).
    std::string PowerOffCommand = "systemctl poweroff";

    void ReadIni(const TIniFile& ini);
};

} // namespace vesk
