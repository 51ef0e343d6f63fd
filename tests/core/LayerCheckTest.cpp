// The layering check that tools/test runs before the build: it must pass on the tree and
// fail on each kind of crossing planted in a small tree of its own.

#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vesk {
namespace {

namespace fs = std::filesystem;

int RunCheck(const fs::path& sourceRoot) {
    const std::string command = "'" + test::TestServer::SourceRoot() + "/tools/check-layers' '"
                                + sourceRoot.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LayerCheckTest, TheTreeKeepsItsLayers) {
    EXPECT_EQ(RunCheck(fs::path(test::TestServer::SourceRoot()) / "src"), 0);
}

TEST(LayerCheckTest, APlantedCrossingFailsTheCheck) {
    struct TCase {
        const char* File;
        const char* Include;
        bool Fails;
    };
    const std::vector<TCase> cases{
        {"pos/TfrmPlanted.cpp", "#include \"stock/TStockDAL.h\"", true},
        {"app/TPlanted.cpp", "#include \"data/TQuery.h\"", true},
        {"app/TPlanted.h", "  #  include \"data/ExecQuery.h\"", true},
        {"pos/TPlanted.h", "#include \"documents/TDocumentDAL.h\"", true},
        {"stock/TPlanted.cpp", "#include <QString>", true},
        {"core/TPlanted.h", "#include <QtCore/QObject>", true},
        // Allowed: Qt where the screens and the renderer live, SQL beside a manager.
        {"printing/qt/TPlanted.cpp", "#include <QPainter>", false},
        {"pos/TPlanted.cpp", "#include <QWidget>", false},
        {"stock/TPlanted.cpp", "#include \"stock/TStockDAL.h\"", false},
        {"app/TPlanted.cpp", "#include \"stock/TStockManager.h\"", false},
    };
    const fs::path root = fs::temp_directory_path() / ("vesk-layers-" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        fs::remove_all(root);
        const fs::path file = root / c.File;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << c.Include << "\n";
        EXPECT_EQ(RunCheck(root), c.Fails ? 1 : 0) << c.File << ": " << c.Include;
    }
    fs::remove_all(root);
}

} // namespace
} // namespace vesk
