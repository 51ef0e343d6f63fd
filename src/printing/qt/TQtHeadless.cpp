#include "printing/qt/TQtHeadless.h"

#include <QGuiApplication>

#include <cstdlib>

namespace vesk {

// Makes sure a QGuiApplication exists, creating one the first time if the process has none.
void TQtHeadless::EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The arguments are static because the application keeps using argc and argv for as long as it
    // exists.
    static int argc = 1;
    static char name[] = "veskctl";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

} // namespace vesk
