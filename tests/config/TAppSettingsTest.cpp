/*
 * Tests TAppSettings: Load and Save move settings to and from an INI file, and LoadDb, SaveDb and
 * SaveSettings move them to and from a database variable store, here an in-memory
 * TMemoryVariableStore. The fixture's Loaded writes INI text into a temporary folder and builds
 * settings from a fixed TBuildConfig. It replaces the station-id generator with a constant and
 * loads with the fixture's scrambling key unless another key is given. Build values supply
 * defaults such as the database host, service URLs, broker host and supplier fields. Many tests
 * read the folder's log to prove that no secret reaches it at any level.
 */
#include "config/TAppSettings.h"

#include "DocumentedVariableOrder.h"
#include "TMemoryVariableStore.h"
#include "TTempFolder.h"
#include "config/PasswordScrambling.h"
#include "config/TDocTypeSummary.h"
#include "config/TPaths.h"
#include "config/TScrambleKey.h"
#include "platform/TIniFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vesk {
namespace {

// Every secret the settings hold, each distinct so a leak names itself.
constexpr const char* kDbPassword = "Db-Geslo-čšž-1";
constexpr const char* kCreatePassword = "Schema-Geslo-2";
constexpr const char* kServicePassword = "Svc-Geslo-3";
constexpr const char* kMqttPassword = "Mqtt-Geslo-4";
constexpr const char* kERacunPassword = "ERacun-Geslo-5";
constexpr const char* kETurizemPassword = "ETurizem-Geslo-6";
constexpr const char* kChannelSecret = "Smoobu-Skrivnost-7";
constexpr const char* kCertPassphrase = "Cert-Geslo-8";

// DatabaseHost becomes the default Db.Host and Services.Server, WebHost is the base of every
// service URL, and Supplier fills the tax settings' supplier fields, as DefaultsOfAnEmptyFile
// checks.
TBuildConfig TestBuild() {
    TBuildConfig build;
    build.DatabaseHost = "db.maker.example";
    build.WebHost = "www.maker.example";
    build.BrokerHost = "mqtt.maker.example";
    build.SupportContact = "maker.support";
    build.Supplier = {"12345678", "Programska hiša d.o.o.", "Cesta 1, Ljubljana"};
    return build;
}

class TAppSettingsTest : public ::testing::Test {
protected:
    // Only three folders are set. Certificates is the base for the certificate file paths, and
    // Reports is what a configured ReportTemplates key replaces.
    void SetUp() override {
        paths_.Resources = "/data/Resources/";
        paths_.Certificates = "/opt/veskpos/Certificates/";
        paths_.Reports = "/data/Reports/";
    }
    std::filesystem::path Ini() const { return folder_.Path() / "VeskPOS.ini"; }
    // A nullptr key selects the fixture key, so Loaded cannot load without a key.
    // PasswordsNeedTheScramblingKey constructs and loads TAppSettings itself for that case.
    std::unique_ptr<TAppSettings> Loaded(const std::string& iniText,
                                         const TScrambleKey* key = nullptr) {
        test::TTempFolder::WriteAll(Ini(), iniText);
        auto settings = std::make_unique<TAppSettings>(TestBuild());
        // A fixed generator makes the station id drawn during Load predictable.
        // EmptyTextsAreNotWritten expects 4242 to be saved.
        settings->Session.NewStationId = [] { return 4242; };
        settings->Load(Ini(), paths_, key ? key : &key_);
        return settings;
    }

    // keyError_ is declared before key_ so that it exists when FromText receives it. Dereferencing
    // the result assumes the text is accepted.
    test::TTempFolder folder_{"vesk-appsettings"};
    TPaths paths_;
    std::string keyError_;
    TScrambleKey key_ =
        *TScrambleKey::FromText("Vk7pQ2mX9rT4wZ8bN3cF6hJ1kL5sD0gA2eY7uI4oP9tR3q", keyError_);
};

// A fresh computer: the demo database on the maker's host, and what follows from the build.
TEST_F(TAppSettingsTest, DefaultsOfAnEmptyFile) {
    // An empty file leaves every key missing, so all values below are defaults or derived from the
    // build and paths_.
    const auto settings = Loaded("");
    EXPECT_EQ(settings->Db.Host, "db.maker.example");
    EXPECT_EQ(settings->Db.User, "demo");
    // With no Pass key the password is empty, and no error makes it otherwise.
    EXPECT_EQ(settings->Db.Pass, "");
    EXPECT_EQ(settings->Db.Db, "vesk_demo");
    EXPECT_EQ(settings->Db.Protocol, "mysql");
    EXPECT_EQ(settings->Db.Port, 10848u);
    EXPECT_TRUE(settings->Db.Properties.empty());
    EXPECT_FALSE(settings->Db.Compression);
    // DemoMode is on when the file names no server. ServerSectionAndDemoMode shows it off once an
    // address is given.
    EXPECT_TRUE(settings->Session.DemoMode);
    EXPECT_TRUE(settings->Session.SearchEAN);
    EXPECT_TRUE(settings->InputUpperCase);
    EXPECT_EQ(settings->SearcherInterval, 1000u);
    EXPECT_EQ(settings->LastUser, "");
    // Each certificate file is the Certificates folder from paths_ followed by a fixed file name.
    EXPECT_EQ(settings->Certificates.CertificateCA, "/opt/veskpos/Certificates/ca-cert.pem");
    EXPECT_EQ(settings->Certificates.Certificate, "/opt/veskpos/Certificates/client-cert.pem");
    EXPECT_EQ(settings->Certificates.Key, "/opt/veskpos/Certificates/client-key.pem");
    // Load takes paths_ by reference and replaces Reports only when Print/ReportTemplates is set.
    EXPECT_EQ(paths_.Reports, "/data/Reports/") << "no configured reports folder";
    EXPECT_EQ(settings->Services.Server, "db.maker.example");
    EXPECT_EQ(settings->Services.SkypeSupport, "maker.support");
    // Each URL is WebHost followed by a fixed path, and later URLs extend the product URL.
    EXPECT_EQ(settings->Services.UrlRemoteSupport, "www.maker.example/help/TeamViewerQS.exe");
    EXPECT_EQ(settings->Services.UrlProduct, "www.maker.example/products/vesk/");
    EXPECT_EQ(settings->Services.UrlHelp, "www.maker.example/products/vesk/help/");
    EXPECT_EQ(settings->Services.UrlUpdate, "www.maker.example/products/vesk/downloads/");
    EXPECT_EQ(settings->Services.UrlResources,
              "www.maker.example/products/vesk/downloads/resources/");
    EXPECT_EQ(settings->Services.UrlReports, "www.maker.example/products/vesk/downloads/reports/");
    EXPECT_EQ(settings->Server.Mqtt.DefaultHost, "mqtt.maker.example");
    EXPECT_EQ(settings->Session.TaxSettings.ProizvajalecDavSt, "12345678");
    EXPECT_EQ(settings->Session.TaxSettings.ProizvajalecNaziv, "Programska hiša d.o.o.");
    EXPECT_EQ(settings->PrintSettings.DefaultPrintAll, 1u);
    // Header, footer and address become volatile variables only when non-empty.
    EXPECT_TRUE(settings->Volatile.empty()) << "empty header, footer and address set nothing";
    EXPECT_NE(folder_.Log().find("Loading settings from file: " + Ini().string()),
              std::string::npos);
}

TEST_F(TAppSettingsTest, ServerSectionAndDemoMode) {
    // The section name "[server]" and key "ADDRESS" differ in case from the names the code uses,
    // yet they are found. Protocol=mysqld is ignored, the quoted property keeps its blank, and
    // SearcherInterval=0 is replaced by the default 1000.
    const auto settings =
        Loaded("[server]\nADDRESS=10.1.1.1\nUser=blagajna\nDb=trgovina\nProtocol=mysqld\n"
               "Port=3307\nProperties=codepage=cp1250,\"name=a b\",compress=1\n"
               "Compression=1\nLastUser=Ana\n[Settings]\nInputUpperCase=0\nSearcherInterval=0\n");
    EXPECT_EQ(settings->Db.Host, "10.1.1.1");
    EXPECT_EQ(settings->Db.User, "blagajna");
    EXPECT_EQ(settings->Db.Db, "trgovina");
    EXPECT_FALSE(settings->Session.DemoMode);
    EXPECT_EQ(settings->Db.Protocol, "mysql") << "the protocol is not configurable";
    EXPECT_EQ(settings->Db.Port, 3307u);
    EXPECT_EQ(settings->Db.Properties,
              (std::vector<std::string>{"codepage=cp1250", "name=a b", "compress=1"}));
    EXPECT_TRUE(settings->Db.Compression);
    EXPECT_EQ(settings->LastUser, "Ana");
    // LastUser and InputUpperCase are copied into Session as well as kept on the settings object
    // itself.
    EXPECT_EQ(settings->Session.LastUser, "Ana");
    EXPECT_FALSE(settings->InputUpperCase);
    EXPECT_FALSE(settings->Session.InputUpperCase);
    EXPECT_EQ(settings->SearcherInterval, 1000u);
    // Services.Server follows the configured database host when no service server is set.
    EXPECT_EQ(settings->Services.Server, "10.1.1.1");
}

TEST_F(TAppSettingsTest, PrintSectionVolatileVariablesAndReportsFolder) {
    const auto settings =
        Loaded("[Print]\nPrintPreview=1\nPrintPreviewReicept=5\nHeader=Bar Pri Mostu\n"
               "Footer=Hvala!\nDocumentAddress=Glavni trg 1\nReportTemplates=/srv/reports\n"
               "PosPrinter=Epson\nDefaultPrintTaxCustomPrinter=Kitchen\nPosPrinterOrder=Bar\n"
               "PosPrinterOrder2=Terasa\n");
    const auto& print = settings->PrintSettings;
    EXPECT_TRUE(print.Preview);
    EXPECT_TRUE(print.PreviewReicept);
    EXPECT_EQ(print.Header, "Bar Pri Mostu");
    EXPECT_EQ(print.PosPrinter, "Epson");
    EXPECT_EQ(print.PosPrinterTax, "Kitchen") << "the older key stands in for an empty one";
    EXPECT_EQ(print.PosPrinterOrder, "Bar");
    EXPECT_EQ(print.PosPrinterOrder2, "Terasa");
    // The reports folder gains a trailing separator when it is copied into paths_.
    EXPECT_EQ(paths_.Reports, "/srv/reports/");
    EXPECT_EQ(settings->GetAppVar("DOC_HEADER"), "Bar Pri Mostu");
    // Volatile names are matched without regard to case.
    EXPECT_EQ(settings->GetAppVar("doc_footer"), "Hvala!");
    EXPECT_EQ(settings->GetAppVar("DOC_ADDRESS"), "Glavni trg 1");

    // Saving writes the tax printer under the newer PosPrinterTax key, so the older key is only
    // read.
    ASSERT_TRUE(settings->Save(Ini(), &key_));
    EXPECT_EQ(TIniFile(Ini()).ReadString("Print", "PosPrinterTax", ""), "Kitchen");
}

TEST_F(TAppSettingsTest, ERacunSectionIsRead) {
    const auto settings =
        Loaded("[ERacun]\nSaveCertSerial=1\nLastSN=7A7A\nLastTemplate=3\nSaveTemplate=1\n");
    EXPECT_TRUE(settings->ERacun.SaveCertSerial);
    EXPECT_EQ(settings->ERacun.CertSerial, "7A7A");
    EXPECT_EQ(settings->ERacun.LastTemplate, 3u);
    EXPECT_TRUE(settings->ERacun.SaveTemplate);
}

// The root's own boolean keys follow the INI rule too: any integer but 0 is true, anything
// else the key's default.
TEST_F(TAppSettingsTest, BooleanKeysOfTheOtherSections) {
    // Each row names an INI section and key, reads the matching field, and gives the key's default
    // for values that are not integers.
    struct TKey {
        const char* Section;
        const char* Key;
        std::function<bool(const TAppSettings&)> Field;
        bool Default;
    };
    const TKey keys[] = {
        {"Server", "Compression", [](auto& s) { return s.Db.Compression; }, false},
        {"Settings", "InputUpperCase", [](auto& s) { return s.InputUpperCase; }, true},
        {"Print", "PrintPreview", [](auto& s) { return s.PrintSettings.Preview; }, false},
        {"Print", "PrintPreviewReicept", [](auto& s) { return s.PrintSettings.PreviewReicept; },
         false},
        {"ERacun", "SaveCertSerial", [](auto& s) { return s.ERacun.SaveCertSerial; }, false},
        {"ERacun", "SaveTemplate", [](auto& s) { return s.ERacun.SaveTemplate; }, false},
        {"TaxSettings", "Active", [](auto& s) { return s.Session.TaxSettings.Active; }, false},
        {"TaxSettings", "UseTest", [](auto& s) { return s.Session.TaxSettings.UseTest; }, false},
        {"TaxSettings", "PremicniProstor",
         [](auto& s) { return s.Session.TaxSettings.PoslovniProstor.PremicniProstor; }, false},
    };
    struct TValue {
        const char* Text;
        std::optional<bool> Expected; ///< nullopt: the key's default
    };
    // "7" and "-1" are nonzero integers and so true. "da" and the empty string are not integers,
    // so the default applies, which means true for InputUpperCase.
    const TValue values[] = {{"1", true},  {"0", false},         {"7", true},
                             {"-1", true}, {"da", std::nullopt}, {"", std::nullopt}};
    for (const auto& key : keys) {
        for (const auto& value : values) {
            // Each of the 9 keys times 6 values, 54 loads in all, writes a file holding only that
            // key, so no earlier value carries over.
            const auto settings =
                Loaded(std::string("[") + key.Section + "]\n" + key.Key + "=" + value.Text + "\n");
            EXPECT_EQ(key.Field(*settings), value.Expected.value_or(key.Default))
                << key.Section << "/" << key.Key << "=" << value.Text;
        }
    }
}

// Everything Save writes comes back from Load, passwords scrambled on the way; what the file
// held besides our keys stays.
TEST_F(TAppSettingsTest, SaveLoadRoundTrip) {
    // The file starts with a comment and a section the settings do not own. Both must survive the
    // save.
    test::TTempFolder::WriteAll(Ini(), "; workstation 3\n[Other]\nKey=kept\n");
    TAppSettings saved(TestBuild());
    saved.Db.Host = "10.2.2.2";
    saved.Db.User = "blagajna";
    saved.Db.Pass = kDbPassword;
    saved.Db.Db = "trgovina";
    saved.Db.Protocol = "mysql";
    saved.Db.Port = 3310;
    // These entries hold a blank and embedded quotes, so the property list quoting is exercised
    // through the file.
    saved.Db.Properties = {"codepage=cp1250", "name=with space", "q=\"x\""};
    saved.Db.Compression = true;
    saved.Db.CreateUsr = "shema";
    saved.Db.CreatePass = kCreatePassword;
    saved.LastUser = "Žiga";
    saved.InputUpperCase = false;
    saved.SearcherInterval = 700;
    // SetFolder sets all three certificate paths from one folder, as the SSL keys checked below
    // show.
    saved.Certificates.SetFolder("/etc/vesk/");
    saved.PrintSettings.Preview = true;
    saved.PrintSettings.PreviewReicept = true;
    saved.PrintSettings.Header = "Glava";
    saved.PrintSettings.Footer = "Noga";
    saved.PrintSettings.WorkingAddress = "Naslov 5";
    saved.PrintSettings.ReportsPath = "/srv/rep/";
    saved.PrintSettings.PosPrinter = "P1";
    saved.PrintSettings.PosPrinterTax = "P2";
    saved.PrintSettings.PosPrinterOrder = "P3";
    saved.PrintSettings.PosPrinterOrder2 = "P4";
    saved.Session.UniqueStationId = 99;
    ASSERT_TRUE(saved.Save(Ini(), &key_));

    const auto fileText = test::TTempFolder::ReadAll(Ini());
    // "Geslo" occurs in both the database and the schema password, so this one search covers both.
    EXPECT_EQ(fileText.find("Geslo"), std::string::npos) << fileText;
    EXPECT_NE(fileText.find("; workstation 3"), std::string::npos);
    const TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadString("Other", "Key", ""), "kept");
    // The same scrambled text as a direct ScramblePassword call with the same key.
    EXPECT_EQ(ini.ReadString("Server", "Pass", ""), *ScramblePassword(kDbPassword, key_));
    EXPECT_EQ(ini.ReadString("SSL", "CaCert", ""), "/etc/vesk/ca-cert.pem");
    EXPECT_EQ(ini.ReadString("SSL", "ClientKey", ""), "/etc/vesk/client-key.pem");
    // Booleans are written as "0" and "1".
    EXPECT_EQ(ini.ReadString("Settings", "InputUpperCase", ""), "0");

    // A fresh object proves every value comes from the file and not from memory.
    TAppSettings loaded(TestBuild());
    loaded.Load(Ini(), paths_, &key_);
    EXPECT_EQ(loaded.Db.Host, "10.2.2.2");
    EXPECT_EQ(loaded.Db.User, "blagajna");
    EXPECT_EQ(loaded.Db.Pass, kDbPassword);
    EXPECT_EQ(loaded.Db.Db, "trgovina");
    EXPECT_EQ(loaded.Db.Port, 3310u);
    EXPECT_EQ(loaded.Db.Properties, saved.Db.Properties);
    EXPECT_TRUE(loaded.Db.Compression);
    EXPECT_EQ(loaded.Db.CreateUsr, "shema");
    EXPECT_EQ(loaded.Db.CreatePass, kCreatePassword);
    EXPECT_EQ(loaded.LastUser, "Žiga");
    EXPECT_FALSE(loaded.InputUpperCase);
    EXPECT_EQ(loaded.SearcherInterval, 700u);
    EXPECT_TRUE(loaded.PrintSettings.Preview);
    EXPECT_TRUE(loaded.PrintSettings.PreviewReicept);
    EXPECT_EQ(loaded.PrintSettings.Header, "Glava");
    EXPECT_EQ(loaded.PrintSettings.Footer, "Noga");
    EXPECT_EQ(loaded.PrintSettings.WorkingAddress, "Naslov 5");
    EXPECT_EQ(loaded.PrintSettings.ReportsPath, "/srv/rep/");
    EXPECT_EQ(loaded.PrintSettings.PosPrinter, "P1");
    EXPECT_EQ(loaded.PrintSettings.PosPrinterTax, "P2");
    EXPECT_EQ(loaded.PrintSettings.PosPrinterOrder, "P3");
    EXPECT_EQ(loaded.PrintSettings.PosPrinterOrder2, "P4");
    EXPECT_EQ(loaded.Session.UniqueStationId, 99);
    // The SSL section written above is not read back. Certificate paths come from
    // paths_.Certificates.
    EXPECT_EQ(loaded.Certificates.CertificateCA, "/opt/veskpos/Certificates/ca-cert.pem")
        << "always the certificate folder's files on reading";
}

// Empty texts are not written, so a value the file had stays; a station id drawn at load is
// stored at the next save.
TEST_F(TAppSettingsTest, EmptyTextsAreNotWritten) {
    // The file supplies values that are then cleared in memory before the save.
    auto settings = Loaded("[Server]\nAddress=keep.example\nUser=keep\nLastUser=Ana\n");
    settings->Db.Host.clear();
    settings->Db.User.clear();
    settings->LastUser.clear();
    // Session.LastUser is cleared too, so neither copy of the last user is written.
    settings->Session.LastUser.clear();
    ASSERT_TRUE(settings->Save(Ini(), &key_));
    const TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadString("Server", "Address", ""), "keep.example");
    EXPECT_EQ(ini.ReadString("Server", "User", ""), "keep");
    EXPECT_EQ(ini.ReadString("Server", "LastUser", ""), "Ana");
    // Db.Pass is empty, so no Pass key is written, not even a scrambled empty one.
    EXPECT_FALSE(ini.ValueExists("Server", "Pass"));
    // The station id drawn at load, 4242 from the fixture's generator, is written under
    // UniqStationId.
    EXPECT_EQ(ini.ReadString("Settings", "UniqStationId", ""), "4242");
}

// Without the scrambling key a password can be neither read nor written; nothing falls back
// to the clear text and the log names the key, not the value.
TEST_F(TAppSettingsTest, PasswordsNeedTheScramblingKey) {
    const auto scrambled = *ScramblePassword(kDbPassword, key_);
    // The file holds a correctly scrambled password, so the only thing missing below is the key.
    test::TTempFolder::WriteAll(Ini(), "[Server]\nPass=" + scrambled + "\n");
    TAppSettings withoutKey(TestBuild());
    // A nullptr key here means no key, unlike the Loaded helper.
    withoutKey.Load(Ini(), paths_, nullptr);
    EXPECT_EQ(withoutKey.Db.Pass, "");
    EXPECT_NE(folder_.Log().find("Server/Pass cannot be read without the scrambling key"),
              std::string::npos)
        << folder_.Log();

    withoutKey.Db.Pass = kDbPassword;
    // Saving a non-empty password without a key fails. The old scrambled Pass stays in the file,
    // and the clear text is never written.
    EXPECT_FALSE(withoutKey.Save(Ini(), nullptr));
    EXPECT_EQ(TIniFile(Ini()).ReadString("Server", "Pass", ""), scrambled) << "left as it was";
    EXPECT_EQ(test::TTempFolder::ReadAll(Ini()).find("Geslo"), std::string::npos);

    // Loaded uses the fixture key, so this fails because the text is not scrambled output, not
    // because a key is missing.
    const auto damaged = Loaded("[Server]\nPass=not*base64\n");
    EXPECT_EQ(damaged->Db.Pass, "");
    EXPECT_NE(folder_.Log().find("Server/Pass is not a scrambled password"), std::string::npos);
    // Neither error message may include the password or the rejected text.
    EXPECT_EQ(folder_.Log().find("Geslo"), std::string::npos);
}

TEST_F(TAppSettingsTest, SaveToAnUnwritableFolderFails) {
    TAppSettings settings(TestBuild());
    // The parent folder "missing" is never created, so the file cannot be written. The failure is
    // logged with the method's name as a prefix.
    EXPECT_FALSE(settings.Save(folder_.Path() / "missing" / "VeskPOS.ini", &key_));
    EXPECT_NE(folder_.Log().find("(TAppSettings.Save) "), std::string::npos);
}

TEST_F(TAppSettingsTest, VolatileVariables) {
    // Default-constructed, with no build config, since only the volatile map is used.
    TAppSettings settings;
    settings.SetAppVar("USER_NAME", "Ana Novak");
    settings.SetAppVar("TAX_HI", "22");
    EXPECT_EQ(settings.GetAppVar("user_name"), "Ana Novak");
    settings.SetAppVar("User_Name", "Bor");
    // Setting a name that differs only in case replaces the existing entry instead of adding one.
    EXPECT_EQ(settings.Volatile.size(), 2u) << "replaced, not added";
    EXPECT_EQ(settings.GetAppVar("USER_NAME"), "Bor");
    // Setting an empty value removes the variable, so only TAX_HI remains.
    settings.SetAppVar("USER_NAME", "");
    EXPECT_EQ(settings.GetAppVar("USER_NAME"), "");
    EXPECT_EQ(settings.Volatile, (TAppSettings::TVolatile{{"TAX_HI", "22"}}));
    // Setting an absent variable to empty adds nothing.
    settings.SetAppVar("MISSING", "");
    EXPECT_EQ(settings.Volatile.size(), 1u);
}

// After the login: the documented order, the service server falling back to the database
// host, and the e-invoice switches that are on unless "0".
TEST_F(TAppSettingsTest, LoadDbOrderAndValues) {
    test::TMemoryVariableStore store;
    TAppSettings settings(TestBuild());
    settings.Db.Host = "10.3.3.3";
    // Reading from an empty store leaves every value at its default or at a value derived from the
    // build or Db.Host.
    settings.LoadDb(store, 22, {});
    // Names('R') lists the variables read, in order, and they must match the documented read
    // order.
    EXPECT_EQ(store.Names('R'), test::kAppReads);
    // OwnerId is -1 when OWNER_ID is missing.
    EXPECT_EQ(settings.OwnerId, -1);
    EXPECT_EQ(settings.Services.Server, "10.3.3.3");
    EXPECT_EQ(settings.Services.UrlUpdate, "www.maker.example/products/vesk/downloads/");
    EXPECT_EQ(settings.Server.Mqtt.Host, "mqtt.maker.example");
    EXPECT_EQ(settings.PrintSettings.DefaultPrintTax, 1u);
    // The e-invoice switches are on unless their variable is exactly "0".
    EXPECT_TRUE(settings.ERacun.CreateXml);
    EXPECT_TRUE(settings.ERacun.Send);
    EXPECT_TRUE(settings.ERacun.UseSSL);
    EXPECT_EQ(settings.ERacun.Service, TERacunService::esNone);

    test::TMemoryVariableStore filled;
    // POS_TEMPLATE_TAX is not a number, so DefaultPrintTax keeps 1. ERACUN_CREATEICL is empty and
    // ERACUN_CREATEZIP is "no", and both stay on.
    const std::pair<const char*, const char*> values[] = {{"OWNER_ID", "17"},
                                                          {"SVC_USER", "servis"},
                                                          {"SVC_PASS", kServicePassword},
                                                          {"SVC_SERVER", "svc.local"},
                                                          {"POS_TEMPLATE_ALL", "2"},
                                                          {"POS_TEMPLATE_TAX", "x"},
                                                          {"POS_TEMPLATE_ORDER", "3"},
                                                          {"ERACUN_CREATEXML", "0"},
                                                          {"ERACUN_SIGNXML", "1"},
                                                          {"ERACUN_CREATEICL", ""},
                                                          {"ERACUN_CREATEPDF", "0"},
                                                          {"ERACUN_CREATEZIP", "no"},
                                                          {"ERACUN_SEND", "0"},
                                                          {"ERACUN_SENDTO", "a@b.si"},
                                                          {"ERACUN_USER", "er"},
                                                          {"ERACUN_PASS", kERacunPassword},
                                                          {"ERACUN_SSL", "0"},
                                                          {"ERACUN_TEST", "1"},
                                                          {"ERACUN_SERVICE", "5"},
                                                          {"ERACUN_CREATEPDF_CHILD", "0"}};
    for (const auto& [name, value] : values)
        filled.Set(name, value);
    settings.LoadDb(filled, 22, {});
    EXPECT_EQ(settings.OwnerId, 17);
    EXPECT_EQ(settings.Services.User, "servis");
    EXPECT_EQ(settings.Services.Pass, kServicePassword);
    EXPECT_EQ(settings.Services.Server, "svc.local");
    EXPECT_EQ(settings.PrintSettings.DefaultPrintAll, 2u);
    EXPECT_EQ(settings.PrintSettings.DefaultPrintTax, 1u);
    EXPECT_EQ(settings.PrintSettings.DefaultPrintOrder, 3u);
    const auto& e = settings.ERacun;
    EXPECT_FALSE(e.CreateXml);
    EXPECT_TRUE(e.SignXml);
    EXPECT_TRUE(e.CreateIcl) << "empty is not \"0\"";
    EXPECT_FALSE(e.CreatePdf);
    EXPECT_TRUE(e.CreateZip);
    // PdfParent is not among these variables and stays on, while ERACUN_CREATEPDF_CHILD=0 turns
    // PdfChild off.
    EXPECT_TRUE(e.PdfParent);
    EXPECT_FALSE(e.PdfChild);
    EXPECT_FALSE(e.Send);
    EXPECT_EQ(e.SendTo, "a@b.si");
    EXPECT_EQ(e.UserName, "er");
    EXPECT_EQ(e.Password, kERacunPassword);
    EXPECT_FALSE(e.UseSSL);
    EXPECT_TRUE(e.UseTest);
    EXPECT_EQ(e.Service, TERacunService::esUjp);
    // The same object is reloaded with one changed value. A number outside the known services
    // gives esNone.
    filled.Set("ERACUN_SERVICE", "6");
    settings.LoadDb(filled, 22, {});
    EXPECT_EQ(settings.ERacun.Service, TERacunService::esNone) << "unknown service number";
}

TEST_F(TAppSettingsTest, SaveDbAndSaveSettings) {
    TAppSettings settings(TestBuild());
    settings.PrintSettings.DefaultPrintAll = 2;
    settings.PrintSettings.DefaultPrintTax = 0;
    settings.PrintSettings.DefaultPrintOrder = 5;
    test::TMemoryVariableStore store;
    // Names('W') lists the variables written, in order. DefaultPrintTax 0 is written as "0" rather
    // than skipped.
    ASSERT_TRUE(settings.SaveDb(store));
    EXPECT_EQ(store.Names('W'), test::kAppWrites);
    EXPECT_EQ(store.Value("POS_TEMPLATE_ALL"), "2");
    EXPECT_EQ(store.Value("POS_TEMPLATE_TAX"), "0");
    EXPECT_EQ(store.Value("POS_TEMPLATE_ORDER"), "5");

    test::TMemoryVariableStore second;
    // This store refuses one write. SaveSettings reports the failure, but every other write is
    // still attempted, and the INI file is saved before the database side.
    second.FailWritesOf("POS_TEMPLATE_TAX");
    EXPECT_FALSE(settings.SaveSettings(Ini(), &key_, second));
    EXPECT_EQ(second.Names('W'), test::kAppWrites) << "the database side still ran";
    EXPECT_TRUE(std::filesystem::exists(Ini())) << "the file side ran first";
}

// The log at its most verbose through a whole load and save of both sides shows none of the
// secrets.
TEST_F(TAppSettingsTest, NoSecretInTheLog) {
    TAppSettings settings(TestBuild());
    // The certificate passphrase is set in memory only, to show it never reaches the log through a
    // save.
    settings.Db.Pass = kDbPassword;
    settings.Db.CreatePass = kCreatePassword;
    settings.Session.TaxSettings.CertPassphrase = kCertPassphrase;
    ASSERT_TRUE(settings.Save(Ini(), &key_));
    settings.Load(Ini(), paths_, &key_);
    ASSERT_EQ(settings.Db.Pass, kDbPassword);

    test::TMemoryVariableStore store;
    store.Set("SVC_PASS", kServicePassword);
    store.Set("MQTT_PASSWORD", kMqttPassword);
    store.Set("ERACUN_PASS", kERacunPassword);
    store.Set("ETURIZEM_PASSWORD", kETurizemPassword);
    store.Set("HOSTEL_SMOOBU_SECRET", kChannelSecret);
    const std::vector<TDocTypeSummary> types = {{4, true, "HOSTEL"}};
    // The document type list holds a HOSTEL entry, and with it LoadDb also reads the channel
    // manager secret.
    settings.LoadDb(store, 22, types);
    ASSERT_EQ(settings.Server.Hostel.ChannelManagerSecret, kChannelSecret);
    ASSERT_TRUE(settings.SaveSettings(Ini(), &key_, store));
    // Without the key the scrambled passwords cannot be read back, and each failure is logged
    // without its value.
    settings.Load(Ini(), paths_, nullptr); // fails to unscramble: logs, without the value

    const auto log = folder_.Log();
    ASSERT_FALSE(log.empty());
    // Each secret is searched for separately, so a failure names the one that leaked.
    for (const char* secret : {kDbPassword, kCreatePassword, kServicePassword, kMqttPassword,
                               kERacunPassword, kETurizemPassword, kChannelSecret, kCertPassphrase})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
    EXPECT_EQ(log.find("Geslo"), std::string::npos);
}

TEST(IVariableStoreTest, SecretVariablesAreKnown) {
    // The secret names include a lower-case spelling and names that LoadDb does not read.
    for (const char* name : {"SVC_PASS", "MQTT_PASSWORD", "ERACUN_PASS", "ETURIZEM_PASSWORD",
                             "HOSTEL_SMOOBU_SECRET", "mqtt_password", "SHOP_API_KEY",
                             "CHANNEL_TOKEN"})
        EXPECT_TRUE(IsSecretVariable(name)) << name;
    // The matching user and host names and the empty name are not secret.
    for (const char* name : {"SVC_USER", "MQTT_USERNAME", "ERACUN_USER", "MQTT_HOST", ""})
        EXPECT_FALSE(IsSecretVariable(name)) << name;
}

} // namespace
} // namespace vesk
