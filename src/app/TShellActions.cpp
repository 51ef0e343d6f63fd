/*
 * Starts programs detached with split arguments, and opens documents or URLs through
 * QDesktopServices. Each attempt is logged at level 1 and each failure at level 4. PowerOff is
 * StartCommand with no extra arguments.
 */
#include "app/TShellActions.h"

#include "log/Log.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace vesk {

bool TShellActions::StartCommand(const QString& command, const QStringList& extraArguments) {
    // splitCommand honours quotes, so "\"/opt/my tool\" -x" gives the program /opt/my tool and the
    // argument -x.
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty()) {
        LogMessage(4, "(Execute) No command configured");
        return false;
    }
    const QString program = parts.takeFirst();
    parts.append(extraArguments);
    LogMessage(1, "(Execute) " + program.toStdString());
    if (!QProcess::startDetached(program, parts)) {
        LogMessage(4, "(Execute) \"" + program.toStdString() + "\" could not be started");
        return false;
    }
    return true;
}

bool TShellActions::Execute(const QString& target, const QString& parameters) {
    QString what = target;
    // Any target containing "http" anywhere gets the parameters. With "x=1", "?x=1" is appended
    // even if the target already has a query.
    if (target.contains(QStringLiteral("http")) && !parameters.isEmpty())
        what += QStringLiteral("?") + parameters;
    LogMessage(1, what.toStdString());
    // Text without "://" is treated as a local path.
    const QUrl url = what.contains(QStringLiteral("://")) ? QUrl(what) : QUrl::fromLocalFile(what);
    if (!QDesktopServices::openUrl(url)) {
        LogMessage(4, "(Execute) ShellExecute \"" + what.toStdString()
                          + "\", error (1): no application opens it");
        return false;
    }
    return true;
}

bool TShellActions::PowerOff(const QString& command) {
    return StartCommand(command);
}

} // namespace vesk
