// The till's entry point: the application object, its title, the main form, the event loop.

#include "app/TfrmMain.h"

#include <QApplication>
#include <QProcess>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VeskPOS"));
    QApplication::setApplicationDisplayName(QStringLiteral("VeskPOS"));

    vesk::TfrmMain::TOptions options;
    options.Environment = vesk::TPathsEnvironment::FromProcess("VeskPOS");
    options.Restart = [] { QProcess::startDetached(QCoreApplication::applicationFilePath(), {}); };

    const QStringList arguments = QApplication::arguments();
    std::string argument;
    QString screenshot;
    for (int index = 1; index < arguments.size(); ++index) {
        if (arguments[index] == QStringLiteral("--screenshot") && index + 1 < arguments.size())
            screenshot = arguments[++index];
        else if (argument.empty())
            argument = arguments[index].toStdString();
    }
    vesk::TfrmMain form(options);
    form.show();
    QApplication::processEvents();
    if (!form.FormCreate(argument))
        return 1;
    return QApplication::exec();
}
