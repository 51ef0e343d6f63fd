#pragma once
// Starting programs, opening files and powering off, the Linux way: programs are started
// directly with an argument list (no shell), documents and URLs through the desktop.

#include <QString>
#include <QStringList>

namespace vesk {

struct TShellActions {
    /// Starts `command` (program and arguments in one text, split like a command line but
    /// never run by a shell) with `extraArguments` appended. False (logged) when it did not
    /// start or `command` is empty.
    [[nodiscard]] static bool StartCommand(const QString& command,
                                           const QStringList& extraArguments = {});
    /// Opens a file, folder or URL with the desktop's handler. With parameters, a URL
    /// ("http" in the target) gets them after "?". Logs the target at level 1 and a failure
    /// at level 4.
    [[nodiscard]] static bool Execute(const QString& target, const QString& parameters = {});
    /// The configured power-off command.
    [[nodiscard]] static bool PowerOff(const QString& command);
};

} // namespace vesk
