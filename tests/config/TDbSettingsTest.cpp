/*
 * Tests TDbSettings: the [Server] section of the INI file through ReadIni and WriteIni, and
 * conversion to and from TRegistryDbConnection. ReadIni reports values it cannot use in IniError
 * instead of replacing them with defaults, and the tests check that each message names the key
 * without showing scrambled text. A missing or empty Port is the one case that falls back to
 * kDefaultPort.
 */
#include "config/TDbSettings.h"

#include "TTempFolder.h"
#include "config/PasswordScrambling.h"
#include "config/TRegistryDbConnection.h"
#include "config/TScrambleKey.h"
#include "platform/TIniFile.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// The property list keeps entries with blanks, commas and quotes intact through the file.
TEST(TDbSettingsTest, PropertyListThroughTheFile) {
    test::TTempFolder folder("vesk-dbsettings");
    const auto file = folder.Path() / "VeskPOS.ini";
    TDbSettings saved;
    saved.Protocol = "mysql";
    saved.Port = 10858;
    saved.Properties = {"codepage=cp1250", "name=a b", "list=x,y", "q=say \"hi\""};
    TIniFile ini(file);
    // Without a password nothing needs the key, so a nullptr key is accepted.
    ASSERT_TRUE(saved.WriteIni(ini, nullptr)) << "no password: nothing to scramble";
    // WriteIni changes only the in-memory TIniFile, and UpdateFile writes it to disk before the
    // reread below.
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(TIniFile(file).ReadString("Server", "Properties", ""),
              "codepage=cp1250,\"name=a b\",\"list=x,y\",\"q=say \"\"hi\"\"\"");

    TDbSettings loaded;
    loaded.ReadIni(TIniFile(file), nullptr, "");
    EXPECT_EQ(loaded.Properties, saved.Properties);
    EXPECT_EQ(loaded.Port, 10858u);

    // Blanks outside quotes separate entries, as the writers on Windows read them.
    test::TTempFolder::WriteAll(file, "[Server]\nProperties=a=1 b=2,, \"c=3\"\nPort=-4\n");
    loaded.ReadIni(TIniFile(file), nullptr, "");
    EXPECT_EQ(loaded.Properties, (std::vector<std::string>{"a=1", "b=2", "c=3"}));
    // A negative port sets 0 and an IniError naming Server/Port.
    EXPECT_EQ(loaded.Port, 0u) << "a negative port is no port, not the default";
    EXPECT_NE(loaded.IniError.find("Server/Port"), std::string::npos) << loaded.IniError;
}

// Only a missing Port means the default; a Pass that cannot be unscrambled is an error,
// never an empty password.
TEST(TDbSettingsTest, UnusablePortOrPasswordIsAClearError) {
    test::TTempFolder folder("vesk-dbsettings");
    const auto keyFile = folder.Path() / "scramble.key";
    test::TTempFolder::WriteAll(keyFile, "TestKey1234");
    std::filesystem::permissions(keyFile, std::filesystem::perms::owner_read
                                              | std::filesystem::perms::owner_write);
    std::string keyError;
    const auto key = TScrambleKey::FromFile(keyFile, keyError);
    ASSERT_TRUE(key) << keyError;
    const std::string scrambled = *ScramblePassword("geslo", *key);
    // Each case adds lines to a [Server] section and gives the port and the part of IniError to
    // expect.
    const struct {
        std::string Lines;
        bool WithKey;
        std::uint32_t Port;
        const char* Error; // part of IniError, empty when none
    } cases[] = {
        {"", true, TDbSettings::kDefaultPort, ""},
        {"Port=3306\nPass=" + scrambled, true, 3306, ""},
        {"Port=\n", true, TDbSettings::kDefaultPort, ""},
        {"Port=33o6", true, 0, "Server/Port is not a port number: 33o6"},
        {"Port=0", true, 0, "Server/Port"},
        {"Port=70000", true, 0, "Server/Port"},
        {"Pass=not*scrambled", true, TDbSettings::kDefaultPort,
         "Server/Pass is not a scrambled password"},
        {"Pass=" + scrambled, false, TDbSettings::kDefaultPort,
         "Server/Pass cannot be read without the scrambling key"},
    };
    const auto file = folder.Path() / "VeskPOS.ini";
    for (const auto& c : cases) {
        test::TTempFolder::WriteAll(file, "[Server]\nAddress=db.lan\n" + c.Lines + "\n");
        TDbSettings settings;
        // A nullptr key turns a well-formed scrambled password into the "without the scrambling
        // key" error.
        settings.ReadIni(TIniFile(file), c.WithKey ? &*key : nullptr, "");
        EXPECT_EQ(settings.Port, c.Port) << c.Lines;
        if (*c.Error) {
            EXPECT_NE(settings.IniError.find(c.Error), std::string::npos)
                << c.Lines << ": " << settings.IniError;
            // The message must never repeat the scrambled value from the file.
            EXPECT_EQ(settings.IniError.find(scrambled), std::string::npos);
        } else {
            EXPECT_EQ(settings.IniError, "") << c.Lines;
        }
    }
}

TEST(TDbSettingsTest, FromAndToTheKeyStoreConnection) {
    TRegistryDbConnection connection;
    connection.Host = "backoffice";
    connection.User = "vesk";
    connection.Password = "x";
    connection.Database = "trgovina";
    connection.Port = 3306;
    connection.Protocol = "mysql";
    connection.Properties = {"ignored=1"};
    TDbSettings settings;
    // Properties and Compression are set before Assign to show that it leaves both unchanged.
    settings.Properties = {"kept=1"};
    settings.Compression = true;
    // Assign copies every connection field except Properties, which stay the settings' own.
    settings.Assign(connection);
    EXPECT_EQ(settings.Host, "backoffice");
    EXPECT_EQ(settings.User, "vesk");
    EXPECT_EQ(settings.Pass, "x");
    EXPECT_EQ(settings.Db, "trgovina");
    EXPECT_EQ(settings.Port, 3306u);
    EXPECT_EQ(settings.Protocol, "mysql");
    EXPECT_EQ(settings.Properties, (std::vector<std::string>{"kept=1"}))
        << "the back office's list does not replace ours";
    EXPECT_TRUE(settings.Compression);

    auto back = settings.ToRegistryConnection();
    // Properties differ on purpose, so the connection's list is restored before comparing the
    // other fields.
    back.Properties = connection.Properties;
    EXPECT_EQ(back, connection);
}

} // namespace
} // namespace vesk
