// The till's entry point: the application object, its title, the main form, the event loop.

#include "app/TfrmMain.h"

#include <QApplication>
#include <QProcess>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VeskPOS"));
    QApplication::setApplicationDisplayName(QStringLiteral("VeskPOS"));
    // The main form hides behind the screens it opens; closing it is what ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    vesk::TfrmMain::TOptions options;
    options.Environment = vesk::TPathsEnvironment::FromProcess("VeskPOS");
    options.Restart = [] { QProcess::startDetached(QCoreApplication::applicationFilePath(), {}); };

    const QStringList arguments = QApplication::arguments();
    const std::string argument = arguments.size() > 1 ? arguments[1].toStdString() : std::string();
    vesk::TfrmMain form(options);
    form.show();
    QApplication::processEvents();
    if (!form.FormCreate(argument))
        return 1;
    return QApplication::exec();
}
