/*
 * Tests the functions that publish and read folder paths, database connections and tax settings
 * through a TKeyStore kept in a temporary folder made for each test. SetUp empties and recreates
 * that folder, opens the store on its "registry" subfolder and starts the log at its most verbose
 * level. Assertions can then read back both the files the store wrote and the log text. Password
 * handling is checked by searching every store file and the whole log for a fragment of the clear
 * password. TearDown stops the log before deleting the folder.
 */
#include "config/RegistrySettings.h"

#include "config/PasswordScrambling.h"
#include "config/TPaths.h"
#include "config/TScrambleKey.h"
#include "log/Log.h"
#include "platform/TKeyStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace vesk {
namespace {

// The password holds non-ASCII letters, so scrambling and reading back are tried on multi-byte
// UTF-8 text. Its "Tajno" prefix is the fragment the leak checks search for.
constexpr const char* kPassword = "Tajno-čšž-8";

// Reads the stream's whole contents in binary mode, so text searches see exactly the bytes on
// disk.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RegistrySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test's name, so concurrent test processes
        // and the tests of one run never share a store or a log file.
        folder_ = std::filesystem::temp_directory_path()
                  / ("vesk-registry-" + std::to_string(::getpid()) + "-"
                     + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears anything an earlier run with the same process id and test name
        // left behind.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // The store is rooted in a subfolder so that AllStoreFiles scans only what the store
        // wrote, not the log file beside it.
        store_ = std::make_unique<TKeyStore>(root());
        // Every level, so a password in any log line would show.
        InitLog(0, folder_ / "ErrorLog.Txt");
    }
    void TearDown() override {
        // The log is stopped before its folder is removed, so the log file is no longer held open
        // when it is deleted.
        StopLog();
        std::filesystem::remove_all(folder_);
    }
    // Reads the log file again at each call, so a check sees whatever has been written by that
    // point.
    std::string Log() const { return ReadAll(folder_ / "ErrorLog.Txt"); }
    // Concatenates every regular file below the store root into one string, so a single find
    // checks all of them for a secret. Order follows the directory iteration and is not relied on.
    std::string AllStoreFiles() const {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root()))
            if (entry.is_regular_file())
                text += ReadAll(entry.path());
        return text;
    }
    std::filesystem::path root() const { return folder_ / "registry"; }

    std::filesystem::path folder_;
    std::unique_ptr<TKeyStore> store_;
    std::string keyError_;
    // keyError_ is declared before key_, so it is constructed before FromText receives it. The
    // optional result is dereferenced without a check, so these tests require FromText to accept
    // this text.
    TScrambleKey key_ =
        *TScrambleKey::FromText("Vk7pQ2mX9rT4wZ8bN3cF6hJ1kL5sD0gA2eY7uI4oP9tR3q", keyError_);
};

// Publishes a TPaths built from a fake environment under the till's key path, then reads it into a
// fresh TPaths to compare field by field.
TEST_F(RegistrySettingsTest, FolderRecordRoundTrip) {
    TPathsEnvironment environment;
    environment.ProgramFile = "/opt/veskpos/bin/veskpos";
    environment.ProgramBaseName = "VeskPOS";
    environment.Home = folder_ / "home";
    environment.DataHome = folder_ / "home" / "data";
    environment.ConfigHome = folder_ / "home" / "config";
    auto own = TPaths::Build(environment);
    own.VeskBox = "/srv/box/";
    // ASSERT stops the test here if publishing fails, so the read-back checks never run against an
    // empty store.
    ASSERT_TRUE(PublishPathsToRegistry(*store_, own, kTillKeyPath));

    TPaths read;
    // Preset to show that reading leaves any field it does not publish untouched.
    read.UserMyDocs = "stays";
    ReadPathsFromRegistry(*store_, kTillKeyPath, read);
    // Each pair holds a pointer to a TPaths member and the value it should have; read.*field
    // selects that member on the object that was read back.
    for (const auto& [field, expected] : {std::pair{&TPaths::Application, own.Application},
                                          {&TPaths::AppExeLocat, own.AppExeLocat},
                                          {&TPaths::AppINI, own.AppINI},
                                          {&TPaths::Temp, own.Temp},
                                          {&TPaths::Logs, own.Logs},
                                          {&TPaths::Resources, own.Resources},
                                          {&TPaths::Reports, own.Reports},
                                          {&TPaths::Exprts, own.Exprts},
                                          {&TPaths::Imports, own.Imports},
                                          {&TPaths::Statistics, own.Statistics},
                                          {&TPaths::Tools, own.Tools},
                                          {&TPaths::VeskBox, own.VeskBox},
                                          {&TPaths::Certificates, own.Certificates}})
        EXPECT_EQ(read.*field, expected);
    // Plugins is checked outside the list. Its expected value is the program file's folder with
    // "Plugins/" appended.
    EXPECT_EQ(read.Plugins, "/opt/veskpos/bin/Plugins/");
    EXPECT_EQ(read.UserMyDocs, "stays") << "not one of the published folders";
    // The member spelled Exprts is stored under the value name "Exports", as this direct read of
    // the store shows.
    EXPECT_EQ(store_->ReadString(kTillKeyPath, "Paths", "Exports", ""), own.Exprts);

    // The back office key path was never written, so Reports stays empty. The log still records
    // the attempt under the key path's prefix.
    TPaths missing;
    ReadPathsFromRegistry(*store_, kBackOfficeKeyPath, missing);
    EXPECT_EQ(missing.Reports, "");
    EXPECT_NE(Log().find("Reading path settings from registry: Software\\Velmora\\Vesk"),
              std::string::npos);
}

// The published connection carries the password only scrambled; the companion service is
// told where to find it; nothing on disk or in the log shows the password.
TEST_F(RegistrySettingsTest, PublishedConnectionKeepsThePasswordScrambled) {
    // What an older version left in the clear must go.
    ASSERT_TRUE(store_->WriteValues(kTillKeyPath, "Db", {{"PassPlain", kPassword}}));
    // The connection sets every field, including two properties, so the full equality check below
    // covers them all.
    TRegistryDbConnection connection;
    connection.Host = "127.0.0.1";
    connection.User = "vesk";
    connection.Password = kPassword;
    connection.Database = "vesk_demo";
    connection.Port = 10858;
    connection.Protocol = "mysql";
    connection.Properties = {"codepage=cp1250", "compress=1"};
    // Publishing overwrites the same "Db" key where the clear "PassPlain" value was planted.
    ASSERT_TRUE(PublishDbToRegistry(*store_, connection, kTillKeyPath, key_));

    // The stored Pass equals a fresh ScramblePassword call with the same key, so scrambling must
    // give the same text each time for a given password and key.
    EXPECT_EQ(store_->ReadString(kTillKeyPath, "Db", "Pass", ""),
              *ScramblePassword(kPassword, key_));
    EXPECT_EQ(store_->ReadString(kTillKeyPath, "Db", "PassPlain", "<none>"), "<none>");
    // The property list is stored as a single string with entries joined by newlines.
    EXPECT_EQ(store_->ReadString(kTillKeyPath, "Db", "Properties", ""),
              "codepage=cp1250\ncompress=1");
    // Publishing also writes the companion service's settings: a fixed port, the key path to read
    // and a name.
    EXPECT_EQ(store_->ReadInteger(kCompanionKeyPath, "Settings", "NulixConfigPort", 0), 10101);
    EXPECT_EQ(store_->ReadString(kCompanionKeyPath, "Settings", "NulixConfigIniPath", ""),
              "Software\\Velmora\\VeskPOS");
    EXPECT_EQ(store_->ReadString(kCompanionKeyPath, "Settings", "NulixConfigName", ""), "VeskPOS");

    // Reading with the same key returns the whole connection, including the unscrambled password
    // and the split property list.
    EXPECT_EQ(ReadDbFromRegistry(*store_, kTillKeyPath, &key_), connection);

    // This search covers both the new scrambled Pass and the removed PassPlain value.
    EXPECT_EQ(AllStoreFiles().find("Tajno"), std::string::npos);
    const auto log = Log();
    EXPECT_NE(log.find("Publishing data to registry: Software\\Velmora\\VeskPOS, key Db"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Retrieving data from registry: Software\\Velmora\\VeskPOS, key Db"),
              std::string::npos)
        << log;
    // Both the publish and the read-back passed through the log at every level, and neither may
    // show the password.
    EXPECT_EQ(log.find("Tajno"), std::string::npos) << log;
}

// The back office's key: "PassPlain" as a back office writes it, the scrambled "Pass" when
// there and readable, defaults for what is missing.
TEST_F(RegistrySettingsTest, BackOfficeConnection) {
    // An empty store gives a default-constructed connection, whose port is 10848.
    const auto empty = ReadDbFromRegistry(*store_, kBackOfficeKeyPath, &key_);
    EXPECT_EQ(empty, TRegistryDbConnection{});
    EXPECT_EQ(empty.Port, 10848);

    // The Port value "x" is not a number. Properties is written but empty.
    ASSERT_TRUE(store_->WriteValues(kBackOfficeKeyPath, "Db",
                                    {{"Host", "office"},
                                     {"User", "vesk"},
                                     {"PassPlain", "plain"},
                                     {"Db", "firma"},
                                     {"Port", "x"},
                                     {"Properties", ""}}));
    auto read = ReadDbFromRegistry(*store_, kBackOfficeKeyPath, &key_);
    EXPECT_EQ(read.Host, "office");
    EXPECT_EQ(read.Password, "plain");
    // An unparsable port falls back to the default instead of becoming zero.
    EXPECT_EQ(read.Port, 10848) << "not a number: default";
    EXPECT_TRUE(read.Properties.empty());

    // The scrambled Pass is added next to the existing PassPlain. With a key that unscrambles it,
    // Pass wins.
    ASSERT_TRUE(store_->WriteValues(kBackOfficeKeyPath, "Db",
                                    {{"Pass", *ScramblePassword(kPassword, key_)}}));
    EXPECT_EQ(ReadDbFromRegistry(*store_, kBackOfficeKeyPath, &key_).Password, kPassword);
    // With no key, Pass is skipped and PassPlain is used.
    EXPECT_EQ(ReadDbFromRegistry(*store_, kBackOfficeKeyPath, nullptr).Password, "plain")
        << "without a key the plain value is all there is";
    // A Pass that does not unscramble falls back to PassPlain rather than giving an empty
    // password.
    ASSERT_TRUE(store_->WriteValues(kBackOfficeKeyPath, "Db", {{"Pass", "damaged!"}}));
    EXPECT_EQ(ReadDbFromRegistry(*store_, kBackOfficeKeyPath, &key_).Password, "plain");
    EXPECT_EQ(Log().find("Tajno"), std::string::npos);
}

TEST_F(RegistrySettingsTest, TaxSettingsFromIniAndRegistry) {
    const auto ini = folder_ / "VeskPOS.ini";
    // The file spells one key "StStavbe", while the registry key below is "Ststavbe". Reading
    // still finds it. UseTest=7 reads as true because any nonzero integer counts, and TimeOut=abc
    // leaves the default of 4000.
    std::ofstream(ini) << "[taxsettings]\n"
                          "ACTIVE=1\n"
                          "OznakaProstora=PP1\n"
                          "StStavbe=12\n" // the documented spelling is "Ststavbe"
                          "HisnaStevilkaDodatek=a\n"
                          "Naselje=Črnomelj\n"
                          "PremicniProstor=0\n"
                          "UseTest=7\n"
                          "TimeOut=abc\n";
    TTaxSettingsBlock supplier;
    supplier.ProizvajalecDavSt = "12345678";
    supplier.ProizvajalecNaziv = "Dobavitelj d.o.o.";
    // Supplier fields that the file does not set are taken from the supplier block passed in.
    const auto block = ReadTaxSettingsFromIni(ini, supplier);
    EXPECT_TRUE(block.Active);
    EXPECT_EQ(block.OznakaProstora, "PP1");
    EXPECT_EQ(block.StStavbe, "12");
    EXPECT_EQ(block.HisnaStevilkaDodatek, "a");
    EXPECT_EQ(block.Naselje, "Črnomelj");
    EXPECT_FALSE(block.PremicniProstor);
    EXPECT_TRUE(block.UseTest);
    EXPECT_EQ(block.TimeOut, 4000) << "not a number: default";
    EXPECT_EQ(block.ProizvajalecDavSt, "12345678") << "missing: the build's supplier";
    EXPECT_EQ(block.ProizvajalecNaslov, "");
    EXPECT_EQ(block.CertSerial, "");

    // A file that does not exist, read without a supplier, gives a default block.
    const auto fresh = ReadTaxSettingsFromIni(folder_ / "none.ini");
    EXPECT_EQ(fresh, TTaxSettingsBlock{});
    EXPECT_EQ(fresh.TimeOut, 4000);

    // A copy with three fields changed is written to the registry and must read back equal to
    // itself.
    auto changed = block;
    changed.TimeOut = 2500;
    changed.PremicniProstor = true;
    changed.CertSerial = "0A1B";
    ASSERT_TRUE(WriteTaxSettingsToRegistry(*store_, changed, kBackOfficeKeyPath));
    EXPECT_EQ(ReadTaxSettingsFromRegistry(*store_, kBackOfficeKeyPath), changed);
    // The registry value name is "Ststavbe" whatever spelling the INI file used.
    EXPECT_EQ(store_->ReadString(kBackOfficeKeyPath, "TaxSettings", "Ststavbe", ""), "12");
    // Booleans are stored as the text "1".
    EXPECT_EQ(store_->ReadString(kBackOfficeKeyPath, "TaxSettings", "PremicniProstor", ""), "1");
    EXPECT_NE(Log().find("Reading Tax settings from INI file: " + ini.string()), std::string::npos);
}

} // namespace
} // namespace vesk
