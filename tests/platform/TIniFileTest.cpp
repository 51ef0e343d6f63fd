#include "platform/TIniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk {
namespace {

class TIniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path()
                  / ("vesk-ini-" + std::to_string(::getpid()) + "-"
                     + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        file_ = folder_ / "VeskPOS.ini";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void Write(const std::string& content) { std::ofstream(file_, std::ios::binary) << content; }
    std::string Content() const {
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path folder_;
    std::filesystem::path file_;
};

// Reads follow the profile-file rules: names in any case, defaults for what is missing or
// not a number, booleans true for any integer other than 0.
TEST_F(TIniFileTest, ReadRules) {
    Write("; written by hand\n"
          "[Server]\n"
          "Address = db.example \n"
          "PORT=10850\n"
          "User=first\n"
          "user=second\n"
          "Broken=12abc\n"
          "[settings]\n"
          "SearchEAN=0\n"
          "SearchId=5\n"
          "WarnNoTax=yes\n"
          "Hex=$1F\n"
          "Negative=-3\n"
          "TooBig=99999999999\n"
          "Empty=\n");
    const TIniFile ini(file_);
    EXPECT_EQ(ini.ReadString("server", "address", "x"), "db.example");
    EXPECT_EQ(ini.ReadInteger("SERVER", "Port", 10848), 10850);
    EXPECT_EQ(ini.ReadString("Server", "USER", ""), "first") << "the first of two equal keys";
    EXPECT_EQ(ini.ReadInteger("Server", "Broken", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Server", "Missing", 10848), 10848);
    EXPECT_EQ(ini.ReadString("Missing", "User", "demo"), "demo");
    EXPECT_FALSE(ini.ReadBool("Settings", "SearchEAN", true));
    EXPECT_TRUE(ini.ReadBool("Settings", "SearchId", false));
    EXPECT_TRUE(ini.ReadBool("Settings", "WarnNoTax", true)) << "not a number: default";
    EXPECT_FALSE(ini.ReadBool("Settings", "WarnNoTax", false)) << "not a number: default";
    EXPECT_EQ(ini.ReadInteger("Settings", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Settings", "Negative", 0), -3);
    EXPECT_EQ(ini.ReadInteger("Settings", "TooBig", 4), 4);
    EXPECT_EQ(ini.ReadString("Settings", "Empty", "d"), "");
    EXPECT_TRUE(ini.ValueExists("SETTINGS", "empty"));
    EXPECT_FALSE(ini.SectionExists("Print"));
    EXPECT_EQ(ini.ReadSection("Server"),
              (std::vector<std::string>{"Address", "PORT", "User", "user", "Broken"}));
}

TEST_F(TIniFileTest, MissingFileReadsDefaults) {
    const TIniFile ini(folder_ / "none.ini");
    EXPECT_EQ(ini.ReadString("Server", "User", "demo"), "demo");
    EXPECT_EQ(ini.ReadInteger("Server", "Port", 10848), 10848);
    EXPECT_TRUE(ini.ReadBool("Settings", "SearchEAN", true));
}

// Writing keys of one section leaves every other line as it was: comments, other sections
// and the letter case of existing keys.
TEST_F(TIniFileTest, WritesKeepUnrelatedContent) {
    Write("; till settings\n"
          "[Server]\n"
          "; the database\n"
          "ADDRESS=old\n"
          "Port=10848\n"
          "\n"
          "[Theme]\n"
          "Other=kept\n");
    TIniFile ini(file_);
    ini.WriteString("server", "Address", "db.example");
    ini.WriteInteger("Server", "LastPort", 3306);
    ini.WriteBool("Settings", "SearchEAN", true);
    ini.WriteBool("Settings", "SearchId", false);
    ini.WriteString("Print", "Header", "Gostilna Čuk\nInjected=1");
    ASSERT_TRUE(ini.UpdateFile()) << ini.LastError();
    EXPECT_EQ(Content(), "; till settings\n"
                         "[Server]\n"
                         "; the database\n"
                         "ADDRESS=db.example\n"
                         "Port=10848\n"
                         "LastPort=3306\n"
                         "\n"
                         "[Theme]\n"
                         "Other=kept\n"
                         "\n"
                         "[Settings]\n"
                         "SearchEAN=1\n"
                         "SearchId=0\n"
                         "\n"
                         "[Print]\n"
                         "Header=Gostilna Čuk Injected=1\n");
    const TIniFile again(file_);
    EXPECT_FALSE(again.ValueExists("Print", "Injected"));
    EXPECT_EQ(again.ReadString("Print", "Header", ""), "Gostilna Čuk Injected=1");
}

TEST_F(TIniFileTest, DeleteKeyAndEraseSection) {
    Write("[A]\nx=1\ny=2\n[B]\nz=3\n[C]\nw=4\n");
    TIniFile ini(file_);
    ini.DeleteKey("a", "X");
    ini.EraseSection("b");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Content(), "[A]\ny=2\n[C]\nw=4\n");
}

// The file may hold the scrambled database password: it is 0600 whether new or rewritten,
// and a save replaces it whole.
TEST_F(TIniFileTest, SavedFileIsPrivateAndReplacedWhole) {
    const auto mode = [&] {
        struct stat status {};
        EXPECT_EQ(::stat(file_.c_str(), &status), 0);
        return status.st_mode & 0777;
    };
    {
        TIniFile ini(file_);
        ini.WriteString("Server", "Pass", "CEIxpEiXodk=");
        ASSERT_TRUE(ini.UpdateFile()) << ini.LastError();
    }
    EXPECT_EQ(mode(), 0600u);
    std::filesystem::permissions(file_, std::filesystem::perms(0644));
    {
        TIniFile ini(file_);
        ini.WriteString("Server", "User", "demo");
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(mode(), 0600u);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_))
        ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

// A folder that cannot take the file (here: one that does not exist, which fails for root
// as well) is reported, and nothing is left half written.
TEST_F(TIniFileTest, UnwritableFolderReportsFailure) {
    const auto file = folder_ / "missing" / "VeskPOS.ini";
    TIniFile ini(file);
    ini.WriteString("Server", "User", "changed");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_NE(ini.LastError().find(file.string()), std::string::npos) << ini.LastError();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

// A file from a Windows workstation is in Windows-1250 and may use CRLF line ends; it is
// read correctly and keeps its line ends.
TEST_F(TIniFileTest, WindowsFileInCp1250) {
    Write("[Print]\r\nHeader=Gostilna \xC8uk\r\n");
    TIniFile ini(file_);
    EXPECT_EQ(ini.ReadString("Print", "Header", ""), "Gostilna Čuk");
    ini.WriteString("Print", "Footer", "Hvala");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Content(), "[Print]\r\nHeader=Gostilna Čuk\r\nFooter=Hvala\r\n");
}

// An editor's byte-order mark in front of Windows-1250 text: the values read are the values
// read again after the file was written back (as UTF-8, without the mark).
TEST_F(TIniFileTest, ByteOrderMarkBeforeCp1250Text) {
    Write("\xEF\xBB\xBF[Print]\nHeader=Gostilna \xC8uk\n");
    TIniFile ini(file_);
    EXPECT_EQ(ini.ReadString("Print", "Header", ""), "Gostilna Čuk");
    ini.WriteString("Print", "Footer", "Hvala");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(TIniFile(file_).ReadString("Print", "Header", ""), "Gostilna Čuk");
    EXPECT_EQ(Content(), "[Print]\nHeader=Gostilna Čuk\nFooter=Hvala\n");
}

TEST_F(TIniFileTest, SymbolicLinkStaysALink) {
    const auto target = folder_ / "real.ini";
    std::ofstream(target) << "[Server]\nUser=demo\n";
    std::filesystem::create_symlink(target, file_);
    TIniFile ini(file_);
    ini.WriteString("Server", "Db", "vesk_demo");
    ASSERT_TRUE(ini.UpdateFile()) << ini.LastError();
    EXPECT_TRUE(std::filesystem::is_symlink(file_));
    EXPECT_EQ(TIniFile(target).ReadString("Server", "Db", ""), "vesk_demo");
}

} // namespace
} // namespace vesk
