/*
 * Exercises TKeyStore, which keeps named string values under backslash-separated key paths and
 * subkeys in files below a root folder. The fixture gives each test its own temporary folder,
 * built from the process id and the test name, and removes it afterwards. The tests write through
 * one TKeyStore and read through a second one over the same root, so values have to travel between
 * instances. Other tests pin the file layout and permissions, the refusal of malformed key paths,
 * and the default root taken from XDG_CONFIG_HOME.
 */
#include "platform/TKeyStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

// Returns only the permission bits of path, masking off the file-type bits of st_mode, so a
// regular file with mode 0100600 compares as 0600. A failed stat is recorded as a test failure,
// and the zeroed struct then yields 0.
unsigned Mode(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

class TKeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the current test's name, so two tests or two
        // concurrent runs do not share a folder. remove_all first clears anything left there by an
        // earlier run that had the same pid.
        folder_ = std::filesystem::temp_directory_path()
                  / ("vesk-keystore-" + std::to_string(::getpid()) + "-"
                     + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

// Values written under a key path come back under the same path, subkey and name in any
// letter case; values of other subkeys and keys stay apart.
TEST_F(TKeyStoreTest, RoundTripByKeyPath) {
    // The root's folders below the fixture folder do not exist yet, and the write is expected to
    // succeed anyway, creating them.
    TKeyStore store(folder_ / "veskpos" / "registry");
    ASSERT_TRUE(store.WriteValues("Software\\Velmora\\VeskPOS", "Db",
                                  {{"Host", "127.0.0.1"},
                                   {"Port", "10858"},
                                   {"Properties", "codepage=cp1250\ncompress=1"},
                                   {"Path", "C:\\Vesk\\new"}}))
        << store.LastError();
    ASSERT_TRUE(store.WriteValues("Software\\Velmora\\VeskPOS", "Paths", {{"Logs", "/x/Logs/"}}));
    ASSERT_TRUE(store.WriteValues("Software\\Velmora\\Vesk", "Db", {{"Host", "backoffice"}}));

    // This is a second, const instance over the same root, so only the read methods are available
    // and every value has to come back from what the writer left.
    const TKeyStore reader(folder_ / "veskpos" / "registry");
    // The key path, subkey and value name are all spelled in other letter case here and still
    // match.
    EXPECT_EQ(reader.ReadString("software\\velmora\\veskpos", "DB", "HOST", ""), "127.0.0.1");
    // The stored text "10858" is parsed as an integer. The default 10848 comes back only when the
    // value is absent, as it does for the missing key below.
    EXPECT_EQ(reader.ReadInteger("Software\\Velmora\\VeskPOS", "Db", "Port", 10848), 10858);
    // A newline inside a value survives the round trip unchanged.
    EXPECT_EQ(reader.ReadString("Software\\Velmora\\VeskPOS", "Db", "Properties", ""),
              "codepage=cp1250\ncompress=1");
    EXPECT_EQ(reader.ReadString("Software\\Velmora\\VeskPOS", "Db", "Path", ""), "C:\\Vesk\\new");
    EXPECT_EQ(reader.ReadString("Software\\Velmora\\VeskPOS", "Paths", "Logs", ""), "/x/Logs/");
    EXPECT_EQ(reader.ReadString("Software\\Velmora\\Vesk", "Db", "Host", ""), "backoffice");
    // A value missing from an existing subkey yields the caller's default, just as a missing key
    // does.
    EXPECT_EQ(reader.ReadString("Software\\Velmora\\Vesk", "Db", "Port", "none"), "none");
    EXPECT_EQ(reader.ReadInteger("Software\\Velmora\\Missing", "Db", "Port", 10848), 10848);
    EXPECT_FALSE(reader.ReadBool("Software\\Velmora\\Missing", "Db", "Active", false));
    EXPECT_TRUE(reader.SubkeyExists("Software\\Velmora\\VeskPOS", "paths"));
    EXPECT_FALSE(reader.SubkeyExists("Software\\Velmora\\VeskPOS", "TaxSettings"));

    // Rewriting one value keeps the others; removing one drops only it.
    ASSERT_TRUE(store.WriteValues("Software\\Velmora\\VeskPOS", "db", {{"host", "db2"}}, {"PATH"}));
    // The reader was built before this rewrite, and it must still see the new host, the kept port
    // and the removed path.
    EXPECT_EQ(reader.ReadString("Software\\Velmora\\VeskPOS", "Db", "Host", ""), "db2");
    EXPECT_EQ(reader.ReadString("Software\\Velmora\\VeskPOS", "Db", "Port", ""), "10858");
    EXPECT_EQ(reader.ReadString("Software\\Velmora\\VeskPOS", "Db", "Path", "gone"), "gone");
}

// The store keeps one file per key path; folders are 0700 and files 0600 because it holds
// the scrambled database password.
TEST_F(TKeyStoreTest, LayoutAndModes) {
    const auto root = folder_ / "config" / "veskpos" / "registry";
    TKeyStore store(root);
    ASSERT_TRUE(store.WriteValues("Software\\Velmora\\VeskPOS", "Db", {{"Pass", "x"}}));
    const auto file = root / "Software" / "Velmora" / "VeskPOS.ini";
    // KeyFile maps each backslash segment but the last to a folder and the last to a file with an
    // .ini suffix.
    EXPECT_EQ(store.KeyFile("Software\\Velmora\\VeskPOS"), file);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Mode(file), 0600u);
    // Walks up from the key file's folder to the fixture folder, stopping before it, so every
    // folder the store created down from config is checked for 0700.
    for (auto folder = file.parent_path(); folder != folder_; folder = folder.parent_path())
        EXPECT_EQ(Mode(folder), 0700u) << folder;

    // A key path in other letters reaches the same file.
    EXPECT_EQ(store.KeyFile("SOFTWARE\\velmora\\veskpos"), file);
}

TEST_F(TKeyStoreTest, PathsThatAreNotKeyPathsAreRefused) {
    TKeyStore store(folder_ / "registry");
    // The paths here are empty, climb with '..', have an empty or '.' segment, start or end with a
    // separator, or use forward slashes. Each must fail in KeyFile and in WriteValues, and reads
    // must fall back to the default.
    for (const char* keyPath : {"", "Software\\..\\..\\x", "Software\\\\Vesk", "\\Software",
                                "Software\\", "Software/../../x", "Software\\."}) {
        EXPECT_FALSE(store.KeyFile(keyPath)) << keyPath;
        EXPECT_FALSE(store.WriteValues(keyPath, "Db", {{"Host", "x"}})) << keyPath;
        EXPECT_EQ(store.ReadString(keyPath, "Db", "Host", "default"), "default") << keyPath;
    }
    // Neither an escaped file nor the root folder exists afterwards, so a refused path creates
    // nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x.ini"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "registry"));
}

TEST(TKeyStoreDefaultRoot, FollowsXdgConfigHome) {
    // This changes the process-wide environment, so the old value is saved and restored
    // afterwards. An unset variable is unset again rather than set to empty.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/vesk-config-home", 1);
    // DefaultRoot appends veskpos/registry to XDG_CONFIG_HOME.
    EXPECT_EQ(TKeyStore::DefaultRoot(),
              std::filesystem::path("/tmp/vesk-config-home/veskpos/registry"));
    if (saved)
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace vesk
