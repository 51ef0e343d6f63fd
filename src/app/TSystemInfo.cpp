/*
 * Reads the kernel release, /etc/os-release and /proc/self/status, and asks CUPS for the default
 * printer. The text parsing is kept in overloads that take the file contents, so it can be tested
 * without the system files.
 */
#include "app/TSystemInfo.h"

#include "log/Log.h"

#include <cups/cups.h>
#include <sys/utsname.h>

#include <fstream>
#include <sstream>

namespace vesk {

namespace {

// An unreadable file yields an empty string, which the parsers treat as having no matching line.
std::string ReadWholeFile(const char* file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string TSystemInfo::OsVersionText(const std::string& kernelRelease,
                                       const std::string& osReleaseText) {
    std::string name = "unknown";
    std::istringstream lines(osReleaseText);
    for (std::string line; std::getline(lines, line);) {
        // Only the first line starting with "PRETTY_NAME=" counts; the substring of 12 skips
        // exactly that key.
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        name = line.substr(12);
        // Strips one pair of matching quotes, so PRETTY_NAME="Example OS" gives Example OS; an
        // unmatched quote is kept.
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'')
            && name.back() == name.front())
            name = name.substr(1, name.size() - 2);
        break;
    }
    return "Linux " + kernelRelease + " (" + name + ")";
}

std::string TSystemInfo::OsVersionText() {
    utsname system{};
    // When uname fails, the release is empty and the text reads "Linux  (name)".
    const std::string release = uname(&system) == 0 ? system.release : "";
    return OsVersionText(release, ReadWholeFile("/etc/os-release"));
}

bool TSystemInfo::TracerAttached(const std::string& procStatusText) {
    std::istringstream lines(procStatusText);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("TracerPid:", 0) != 0)
            continue;
        // Skips the 10 characters of "TracerPid:"; stream extraction skips the following
        // whitespace. An unparsable value leaves pid 0, so it counts as not attached.
        std::istringstream value(line.substr(10));
        long pid = 0;
        value >> pid;
        return pid != 0;
    }
    return false;
}

bool TSystemInfo::DebuggerAttached() {
    return TracerAttached(ReadWholeFile("/proc/self/status"));
}

std::string TSystemInfo::DefaultPrinterName() {
    const char* name = cupsGetDefault();
    if (!name) {
        // Only statuses above IPP_STATUS_OK_CONFLICTING are errors, so having no default printer
        // without a failure logs nothing.
        if (cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
            LogMessage(4, std::string("(GetDefaultPrinterName) ") + cupsLastErrorString());
            LogMessage(2, "(GetDefaultPrinterName) Solution: Set default Windows printer.");
        }
        return {};
    }
    return name;
}

} // namespace vesk
