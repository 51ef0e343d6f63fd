// The till's entry point: the application object, its title, the main form, the event loop.

#include "app/TfrmMain.h"
#include "config/TPaths.h"
#include "pos/Tr.h"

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
    // QApplication has set the process locale from the environment; the catalogue comes from
    // the installed Locale folder, else from the build tree (bin/../locale). Without either
    // the texts stay Slovenian.
    const auto& program = options.Environment.ProgramFile;
    (void)vesk::BindCatalogue({vesk::TPaths::Build(options.Environment).Languages,
                               program.empty() ? std::filesystem::path()
                                               : program.parent_path().parent_path() / "locale"});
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
