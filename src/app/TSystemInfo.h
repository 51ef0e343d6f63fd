#pragma once
// What the till asks of the Linux system it runs on.

#include <string>

namespace vesk {

struct TSystemInfo {
    /// "Linux <kernel release> (<PRETTY_NAME of /etc/os-release>)", or "unknown" in the
    /// brackets when the distribution does not say.
    [[nodiscard]] static std::string OsVersionText();
    /// The same from given parts (for tests): the kernel release and os-release text.
    [[nodiscard]] static std::string OsVersionText(const std::string& kernelRelease,
                                                   const std::string& osReleaseText);
    /// True when a debugger (a tracer) is attached to this process.
    [[nodiscard]] static bool DebuggerAttached();
    /// The TracerPid line of a /proc status text is not 0.
    [[nodiscard]] static bool TracerAttached(const std::string& procStatusText);
    /// The CUPS default printer; empty when there is none (an error is logged with the hint).
    [[nodiscard]] static std::string DefaultPrinterName();
};

} // namespace vesk
