#include "config/TDbSettings.h"

#include "TTempFolder.h"
#include "config/TRegistryDbConnection.h"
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
    ASSERT_TRUE(saved.WriteIni(ini, nullptr)) << "no password: nothing to scramble";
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
    EXPECT_EQ(loaded.Port, TDbSettings::kDefaultPort) << "a negative port";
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
    settings.Properties = {"kept=1"};
    settings.Compression = true;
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
    back.Properties = connection.Properties;
    EXPECT_EQ(back, connection);
}

} // namespace
} // namespace vesk
