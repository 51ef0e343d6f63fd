/*
 * Tests how TPaths builds its folders from a TPathsEnvironment and how CreateFolders makes the
 * data tree. Data folders sit under the data home plus the base name, program folders beside the
 * executable, and document folders under the user's documents folder. Each fixture test runs in a
 * temporary root named after the process and the test, so runs do not collide and nothing outside
 * that root is touched.
 */
#include "config/TPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

// A program folder and a home of the test's own, so nothing touches the real home.
class TPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name make the folder unique per run and per test. It is removed
        // first in case an earlier run left it behind.
        root_ = std::filesystem::temp_directory_path()
                / ("vesk-paths-" + std::to_string(::getpid()) + "-"
                   + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "opt" / "bin");
        std::filesystem::create_directories(root_ / "home");
        environment_.ProgramFile = root_ / "opt" / "bin" / "veskpos";
        // The base name, not the executable's file name, names the data folder and the ini file,
        // as VeskPOS/ and VeskPOS.ini below show.
        environment_.ProgramBaseName = "VeskPOS";
        environment_.Home = root_ / "home";
        environment_.DataHome = root_ / "home" / ".local" / "share";
        environment_.ConfigHome = root_ / "home" / ".config";
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::string Root() const { return root_.string(); }

    std::filesystem::path root_;
    TPathsEnvironment environment_;
};

TEST_F(TPathsTest, OwnRecordFromXdgFolders) {
    const auto paths = TPaths::Build(environment_);
    const auto data = Root() + "/home/.local/share/VeskPOS/";
    const auto program = Root() + "/opt/bin/";
    const auto documents = Root() + "/home/Documents/Vesk/";
    TPaths expected;
    // Tools, Certificates and Locale sit beside the executable, and the data folders sit under the
    // data home plus the base name. Documents go to Home/Documents/Vesk when no user-dirs file
    // exists.
    expected.AppExeLocat = program;
    expected.Application = data;
    expected.Temp = data + "Temp/";
    expected.Logs = data + "Logs/";
    expected.Resources = data + "Resources/";
    expected.Reports = data + "Reports/";
    expected.Statistics = data + "Statistics/";
    expected.Tools = program + "Tools/";
    expected.Certificates = program + "Certificates/";
    expected.UserMyDocs = documents;
    expected.Imports = documents + "Import/";
    expected.Exprts = documents + "Export/";
    expected.AppINI = data + "VeskPOS.ini";
    expected.Languages = program + "Locale/";
    EXPECT_EQ(paths, expected);
}

// Which data and documents folder is chosen, and that each folder path ends in one "/".
TEST_F(TPathsTest, DataAndDocumentsFolderChoices) {
    const struct {
        const char* Name;
        bool PortableMarker;
        std::filesystem::path DataHome;
        std::string UserDirs; ///< content of user-dirs.dirs, empty for none
        std::string Application;
        std::string UserMyDocs;
    } cases[] = {
        {"portable marker next to the program", true, "", "", "/opt/bin/", "/home/Documents/Vesk/"},
        {"data home with a trailing slash", false, root_ / "data/", "", "/data/VeskPOS/",
         "/home/Documents/Vesk/"},
        {"documents folder below home", false, root_ / "data",
         "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumenti\"\n", "/data/VeskPOS/",
         "/home/Dokumenti/Vesk/"},
        {"absolute documents folder", false, root_ / "data",
         "XDG_DOCUMENTS_DIR=\"" + root_.string() + "/shared/docs/\"\n", "/data/VeskPOS/",
         "/shared/docs/Vesk/"},
    };
    for (const auto& row : cases) {
        auto environment = environment_;
        if (!row.DataHome.empty())
            environment.DataHome = row.DataHome;
        // The marker and the config folder are reset for each row because the rows share the
        // fixture root. A leftover marker or user-dirs file would change the next row's result.
        std::filesystem::remove(root_ / "opt" / "bin" / "veskpos.usb");
        if (row.PortableMarker)
            std::ofstream(root_ / "opt" / "bin" / "veskpos.usb");
        std::filesystem::remove_all(environment.ConfigHome);
        if (!row.UserDirs.empty()) {
            // A user-dirs.dirs entry using $HOME is expanded against Home, and an absolute entry
            // is used as it stands. Vesk is appended either way.
            std::filesystem::create_directories(environment.ConfigHome);
            std::ofstream(environment.ConfigHome / "user-dirs.dirs") << row.UserDirs;
        }
        const auto paths = TPaths::Build(environment);
        EXPECT_EQ(paths.Application, Root() + row.Application) << row.Name;
        EXPECT_EQ(paths.Logs, Root() + row.Application + "Logs/") << row.Name;
        EXPECT_EQ(paths.AppINI, Root() + row.Application + "VeskPOS.ini") << row.Name;
        EXPECT_EQ(paths.UserMyDocs, Root() + row.UserMyDocs) << row.Name;
        EXPECT_EQ(paths.Exprts, Root() + row.UserMyDocs + "Export/") << row.Name;
    }
}

TEST(FolderTextTest, EndsInExactlyOneSlash) {
    // Repeated trailing slashes collapse to one, and the empty text stays empty rather than
    // becoming the root.
    EXPECT_EQ(FolderText("/a/b"), "/a/b/");
    EXPECT_EQ(FolderText("/a/b//"), "/a/b/");
    EXPECT_EQ(FolderText("/"), "/");
    EXPECT_EQ(FolderText(""), "");
}

TEST_F(TPathsTest, CreateFoldersMakesTheDataTree) {
    const auto paths = TPaths::Build(environment_);
    // CreateFolders must make the data folder with Temp, Logs, Resources and Reports, plus the
    // program's Tools and Certificates.
    ASSERT_TRUE(paths.CreateFolders());
    for (const auto* folder : {&paths.Application, &paths.Temp, &paths.Logs, &paths.Resources,
                               &paths.Reports, &paths.Tools, &paths.Certificates})
        EXPECT_TRUE(std::filesystem::is_directory(*folder)) << *folder;
    // Statistics, Import, Export and Locale are made when something needs them.
    EXPECT_FALSE(std::filesystem::exists(paths.Statistics));
    EXPECT_FALSE(std::filesystem::exists(paths.UserMyDocs));
}

TEST_F(TPathsTest, CreateFoldersReportsADataFolderItCannotMake) {
    // A file where the data folder's parent should be: creation fails even for root.
    std::filesystem::create_directories(environment_.DataHome.parent_path());
    // A file written at the data home's path blocks creation of the data folder, so CreateFolders
    // must return false.
    std::ofstream(environment_.DataHome) << "not a folder";
    EXPECT_FALSE(TPaths::Build(environment_).CreateFolders());
}

} // namespace
} // namespace vesk
