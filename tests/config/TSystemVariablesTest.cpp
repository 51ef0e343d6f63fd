/*
 * Checks how TSystemVariables reads the INI file into its fields, corrects out-of-range numbers,
 * resolves the logo path and the tax block, and writes its settings back. Each test builds INI
 * text. The fixture's Loaded writes that text into a per-test temporary folder and runs Load on a
 * fresh object, so every case starts from a file holding only the lines it names. Log output lands
 * in the same folder, so tests can search the log text. Save is checked twice: by reading the
 * written file with TIniFile directly, and through a second Load.
 */
#include "config/TSystemVariables.h"

#include "TTempFolder.h"
#include "platform/TIniFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace vesk {
namespace {

// The fixture owns the temporary folder, so its log and INI file last for one test and are removed
// after it; every Loaded call within a test rewrites the same VeskPOS.ini.
class TSystemVariablesTest : public ::testing::Test {
protected:
    // Returns a session loaded from iniText; passing an empty string writes an empty file, from
    // which Load takes every default.
    TSystemVariables Loaded(const std::string& iniText) {
        test::TTempFolder::WriteAll(Ini(), iniText);
        TSystemVariables session;
        // Fixing the station-id generator to 4242 lets tests tell when Load drew a new id instead
        // of taking UniqStationId from the file.
        session.NewStationId = [] { return 4242; };
        // Relative logo names are joined to the resources folder given here, as LogoPath and the
        // defaults test expect.
        session.Load(Ini(), "/data/Resources/");
        return session;
    }
    std::filesystem::path Ini() const { return folder_.Path() / "VeskPOS.ini"; }

    // Built before any test body runs, which also opens the log under this folder; the prefix
    // starts the folder's name.
    test::TTempFolder folder_{"vesk-session"};
};

using TBoolField = bool TSystemVariables::*;

// One row of the boolean table: the INI key as spelled in the file, a member pointer to the field
// it fills, and the value Load gives when the key is absent or not an integer.
struct TBoolKey {
    const char* Key;
    TBoolField Field;
    bool Default;
};

// Every boolean key of section "Settings": any integer but 0 is true, and what is not an
// integer gives the key's own default, true for some keys and false for others.
TEST_F(TSystemVariablesTest, BooleanKeysReadByTheIniRule) {
    // Keys are spelled as they appear in the file and may differ from the field name, as
    // ScannerWithEneter does for ScannerWithEnter.
    const TBoolKey keys[] = {
        {"InputUpperCase", &TSystemVariables::InputUpperCase, true},
        {"ProductPrice2Decimals", &TSystemVariables::ProductPrice2Decimals, false},
        {"DeleteTemplatesOnStartup", &TSystemVariables::DeleteTemplatesOnStartup, false},
        {"ShowWelcome", &TSystemVariables::ShowWelcome, false},
        {"ScannerWithEneter", &TSystemVariables::ScannerWithEnter, true},
        {"WarnNoTax", &TSystemVariables::WarnNoTax, true},
        {"QtyDlgMultilineNotes", &TSystemVariables::QtyDlgMultilineNotes, false},
        {"LockRetailPrice", &TSystemVariables::LockRetailPrice, false},
        {"SearchAutoClear", &TSystemVariables::SearchAutoClear, false},
        {"SizeableWindow", &TSystemVariables::SizeableWindow, false},
        {"AutoEanClick", &TSystemVariables::AutoEanClick, false},
        {"ShutDownOnClose", &TSystemVariables::ShutDownOnClose, false},
        {"FinishLogOff", &TSystemVariables::FinishLogOff, false},
        {"NoStockIsReturn", &TSystemVariables::NoStockIsReturn, false},
        {"SearchCategory", &TSystemVariables::SearchCategory, false},
        {"DirectSearch", &TSystemVariables::DirectSearch, false},
        {"SearchStockOnly", &TSystemVariables::SearchStockOnly, true},
        {"SearchId", &TSystemVariables::SearchId, false},
        {"SearchSupplier", &TSystemVariables::SearchSupplier, false},
    };
    // Text is written after the key's equals sign; a nullptr leaves the whole line out, which
    // differs from the empty-string row that writes the key with no value.
    struct TValue {
        const char* Text;             ///< nullptr: no such key
        std::optional<bool> Expected; ///< nullopt: the key's default
    };
    // Negative and larger integers count as true, so only 0 is false; "yes" and the empty value
    // fall back to the default just as a missing key does.
    const TValue values[] = {{"1", true},
                             {"0", false},
                             {"2", true},
                             {"-1", true},
                             {"yes", std::nullopt},
                             {"", std::nullopt},
                             {nullptr, std::nullopt}};
    // 19 keys times 7 values gives 133 separate loads, each from a freshly written file, so no
    // earlier key leaks into the next case.
    for (const auto& key : keys) {
        for (const auto& value : values) {
            // SearchEAN=1 keeps the "one search option at least" rule out of the way.
            std::string text = "[Settings]\nSearchEAN=1\n";
            if (value.Text)
                text += std::string(key.Key) + "=" + value.Text + "\n";
            const auto session = Loaded(text);
            // value_or picks the key's own default when the row expects one, e.g. "yes" for
            // SearchStockOnly expects true while "yes" for SearchId expects false; the message
            // names the key and the text of a failing case.
            EXPECT_EQ(session.*key.Field, value.Expected.value_or(key.Default))
                << key.Key << "=" << (value.Text ? value.Text : "<missing>");
        }
    }
}

// An empty file yields these defaults; LogoFileName shows the default name Logo.bmp joined to the
// resources folder passed to Load.
TEST_F(TSystemVariablesTest, DefaultsOfAMissingFile) {
    const TSystemVariables session = Loaded("");
    EXPECT_TRUE(session.SearchEAN);
    EXPECT_EQ(session.SearcherInterval, 1000u);
    // CloseTime is held as the file's number times 60, so this default of 480 corresponds to 8 in
    // the file.
    EXPECT_EQ(session.CloseTime, 480);
    EXPECT_EQ(session.LogoutTime, 3600u);
    EXPECT_EQ(session.DirectSearchSize, 2);
    EXPECT_EQ(session.DirectSearchAlign, 2);
    EXPECT_EQ(session.PartnerInfoHeight, 200u);
    EXPECT_EQ(session.ProductCardWidth, 350u);
    EXPECT_EQ(session.MassPrintEmailGroup, -1);
    EXPECT_EQ(session.LanguageCode, "si");
    EXPECT_EQ(session.MqttDisplayName, "Display");
    EXPECT_EQ(session.MqttClientName, "");
    EXPECT_EQ(session.LogoFileName, "/data/Resources/Logo.bmp");
    EXPECT_EQ(session.UniqueStationId, 4242) << "drawn when the file has none";
    EXPECT_EQ(session.Versions.AppName, "POS_");
    EXPECT_TRUE(session.FSqlLimit);
    EXPECT_FALSE(session.UseWebShop);
    // The tax block has defaults of its own: a 4000 time-out and inactive.
    EXPECT_EQ(session.TaxSettings.TimeOut, 4000u);
    EXPECT_FALSE(session.TaxSettings.Active);
}

// Each row loads one Settings line and reads a single field through a lambda, widened to long long
// so signed and unsigned fields share one table.
TEST_F(TSystemVariablesTest, NumbersWithTheirCorrections) {
    struct TCase {
        const char* Line;
        std::function<long long(const TSystemVariables&)> Field;
        long long Expected;
    };
    // Traced rows: SearcherInterval 0 or -5 falls back to 1000, DirectSearchSize 0 or -3 is raised
    // to 1, CloseTime=8 becomes 8*60=480 while a non-number keeps 480 and 0 stays 0, a
    // UniqStationId of 0 or below is replaced by the drawn 4242, AskForPayment=300 becomes 0,
    // PartnerInfoHeight=-1 keeps its default 200, and WorkstationId takes $1F as hexadecimal 31
    // but x12 as 0.
    const TCase cases[] = {
        {"SearcherInterval=0", [](auto& s) { return s.SearcherInterval; }, 1000},
        {"SearcherInterval=-5", [](auto& s) { return s.SearcherInterval; }, 1000},
        {"SearcherInterval=250", [](auto& s) { return s.SearcherInterval; }, 250},
        {"DirectSearchSize=0", [](auto& s) { return s.DirectSearchSize; }, 1},
        {"DirectSearchSize=-3", [](auto& s) { return s.DirectSearchSize; }, 1},
        {"DirectSearchSize=4", [](auto& s) { return s.DirectSearchSize; }, 4},
        {"CloseTime=8", [](auto& s) { return s.CloseTime; }, 480},
        {"CloseTime=x", [](auto& s) { return s.CloseTime; }, 480},
        {"CloseTime=0", [](auto& s) { return s.CloseTime; }, 0},
        {"UniqStationId=77", [](auto& s) { return s.UniqueStationId; }, 77},
        {"UniqStationId=0", [](auto& s) { return s.UniqueStationId; }, 4242},
        {"UniqStationId=-9", [](auto& s) { return s.UniqueStationId; }, 4242},
        {"AskForPayment=2", [](auto& s) { return s.AskForPayment; }, 2},
        {"AskForPayment=300", [](auto& s) { return s.AskForPayment; }, 0},
        {"PartnerInfoHeight=-1", [](auto& s) { return s.PartnerInfoHeight; }, 200},
        {"MassPrintEmailGroup=7", [](auto& s) { return s.MassPrintEmailGroup; }, 7},
        {"WorkstationId=x12", [](auto& s) { return s.WorkstationId; }, 0},
        {"WorkstationId=$1F", [](auto& s) { return s.WorkstationId; }, 31},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Field(Loaded(std::string("[Settings]\n") + c.Line + "\n")), c.Expected)
            << c.Line;
}

// With every search option off, Load turns SearchEAN back on; once another option such as SearchId
// is on, SearchEAN may stay off.
TEST_F(TSystemVariablesTest, AtLeastOneSearchOption) {
    EXPECT_TRUE(Loaded("[Settings]\nSearchEAN=0\n").SearchEAN);
    const auto byId = Loaded("[Settings]\nSearchEAN=0\nSearchId=1\n");
    EXPECT_FALSE(byId.SearchEAN);
    EXPECT_TRUE(byId.SearchId);
}

// A bare file name is joined to the resources folder and logged as such; an absolute path is kept
// as it is and logged with a different message.
TEST_F(TSystemVariablesTest, LogoPath) {
    EXPECT_EQ(Loaded("[Settings]\nLogo=Firma.png\n").LogoFileName, "/data/Resources/Firma.png");
    EXPECT_NE(folder_.Log().find("Adding path (/data/Resources/) to logo filename: Firma.png"),
              std::string::npos)
        << folder_.Log();
    // The lower-case section and key still match, so these INI lookups do not depend on letter
    // case.
    EXPECT_EQ(Loaded("[settings]\nlogo=/srv/logo.bmp\n").LogoFileName, "/srv/logo.bmp");
    EXPECT_NE(folder_.Log().find("Setting logo path to: /srv/logo.bmp"), std::string::npos);
}

// The TaxSettings section fills the tax block, including the nested PoslovniProstor fields, and
// TimeOut=2500 replaces the 4000 default.
TEST_F(TSystemVariablesTest, FiscalBlockFromTheIniSection) {
    const auto session = Loaded("[TaxSettings]\nActive=1\nOznakaProstora=PP1\n"
                                "StStavbe=12\nHisnaStevilkadodatek=b\nTimeOut=2500\n");
    EXPECT_TRUE(session.TaxSettings.Active);
    EXPECT_EQ(session.TaxSettings.OznakaProstora, "PP1");
    EXPECT_EQ(session.TaxSettings.PoslovniProstor.StStavbe, "12") << "key case does not matter";
    EXPECT_EQ(session.TaxSettings.PoslovniProstor.HisnaStevilkaDodatek, "b");
    EXPECT_EQ(session.TaxSettings.TimeOut, 2500u);
}

// What Save writes reads back the same; keys that are only read stay as the file had them.
TEST_F(TSystemVariablesTest, SaveRoundTrip) {
    // The file starts with a Logo and a PartnerInfoHeight that Save must leave untouched; the
    // fields below get non-default values, so a field that Save skipped would show on reload.
    TSystemVariables saved = Loaded("[Settings]\nLogo=keep.bmp\nPartnerInfoHeight=99\n");
    saved.LastUser = "Špela";
    saved.InputUpperCase = false;
    saved.SearcherInterval = 300;
    saved.ProductPrice2Decimals = true;
    saved.UniqueStationId = 1234567;
    saved.AskForPayment = 2;
    saved.ShowWelcome = true;
    saved.ShowInfo = true;
    saved.SearchEAN = false;
    saved.SearchId = true;
    saved.SearchSupplier = true;
    saved.ScannerWithEnter = false;
    saved.WarnNoTax = false;
    saved.LogoutTime = 120;
    // Ten times 60 in memory, which Save writes back divided by 60 as "10".
    saved.CloseTime = 10 * 60;
    saved.WorkstationId = 3;
    saved.LockRetailPrice = true;
    saved.SearchAutoClear = true;
    saved.SizeableWindow = true;
    saved.AutoEanClick = true;
    saved.ShutDownOnClose = true;
    saved.FinishLogOff = true;
    saved.NoStockIsReturn = true;
    saved.SearchCategory = true;
    saved.DirectSearch = true;
    saved.DirectSearchSize = 5;
    saved.DirectSearchAlign = 1;
    saved.SearchStockOnly = false;
    saved.LanguageCode = "en";
    saved.FinishDocTypeId = 8;
    saved.MqttClientName = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
    saved.MqttDisplayName = "Zaslon 1";
    saved.CustomButtonHeight = 80;
    saved.CustomButtonWidth = 120;
    saved.PartnerInfoHeight = 1; // only read
    // ASSERT stops the test if Save fails, since every check below reads the saved file.
    ASSERT_TRUE(saved.Save(Ini()));

    // Reading the raw file shows the text forms Save uses: booleans as 0 or 1, CloseTime divided
    // by 60, and LastUser under Server rather than Settings.
    const TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadString("Settings", "ScannerWithEneter", ""), "0");
    EXPECT_EQ(ini.ReadString("Settings", "CloseTime", ""), "10");
    EXPECT_EQ(ini.ReadString("Settings", "ShowInfo", ""), "1");
    EXPECT_EQ(ini.ReadString("Server", "LastUser", ""), "Špela");
    // PartnerInfoHeight and Logo keep the file's values, although PartnerInfoHeight was changed in
    // memory.
    EXPECT_EQ(ini.ReadString("Settings", "PartnerInfoHeight", ""), "99");
    EXPECT_EQ(ini.ReadString("Settings", "Logo", ""), "keep.bmp");

    // A plain object without the fixed station-id generator works here, because the saved
    // UniqStationId 1234567 is positive and is taken from the file.
    TSystemVariables loaded;
    loaded.Load(Ini(), "/data/Resources/");
    EXPECT_EQ(loaded.LastUser, saved.LastUser);
    EXPECT_EQ(loaded.InputUpperCase, saved.InputUpperCase);
    EXPECT_EQ(loaded.SearcherInterval, saved.SearcherInterval);
    EXPECT_EQ(loaded.ProductPrice2Decimals, saved.ProductPrice2Decimals);
    EXPECT_EQ(loaded.UniqueStationId, saved.UniqueStationId);
    EXPECT_EQ(loaded.AskForPayment, saved.AskForPayment);
    EXPECT_EQ(loaded.ShowWelcome, saved.ShowWelcome);
    EXPECT_EQ(loaded.SearchEAN, saved.SearchEAN);
    EXPECT_EQ(loaded.SearchId, saved.SearchId);
    EXPECT_EQ(loaded.SearchSupplier, saved.SearchSupplier);
    EXPECT_EQ(loaded.ScannerWithEnter, saved.ScannerWithEnter);
    EXPECT_EQ(loaded.WarnNoTax, saved.WarnNoTax);
    EXPECT_EQ(loaded.LogoutTime, saved.LogoutTime);
    EXPECT_EQ(loaded.CloseTime, saved.CloseTime);
    EXPECT_EQ(loaded.WorkstationId, saved.WorkstationId);
    EXPECT_EQ(loaded.LockRetailPrice, saved.LockRetailPrice);
    EXPECT_EQ(loaded.SearchAutoClear, saved.SearchAutoClear);
    EXPECT_EQ(loaded.SizeableWindow, saved.SizeableWindow);
    EXPECT_EQ(loaded.AutoEanClick, saved.AutoEanClick);
    EXPECT_EQ(loaded.ShutDownOnClose, saved.ShutDownOnClose);
    EXPECT_EQ(loaded.FinishLogOff, saved.FinishLogOff);
    EXPECT_EQ(loaded.NoStockIsReturn, saved.NoStockIsReturn);
    EXPECT_EQ(loaded.SearchCategory, saved.SearchCategory);
    EXPECT_EQ(loaded.DirectSearch, saved.DirectSearch);
    EXPECT_EQ(loaded.DirectSearchSize, saved.DirectSearchSize);
    EXPECT_EQ(loaded.DirectSearchAlign, saved.DirectSearchAlign);
    EXPECT_EQ(loaded.SearchStockOnly, saved.SearchStockOnly);
    EXPECT_EQ(loaded.LanguageCode, saved.LanguageCode);
    EXPECT_EQ(loaded.FinishDocTypeId, saved.FinishDocTypeId);
    EXPECT_EQ(loaded.MqttClientName, saved.MqttClientName);
    EXPECT_EQ(loaded.MqttDisplayName, saved.MqttDisplayName);
    EXPECT_EQ(loaded.CustomButtonHeight, saved.CustomButtonHeight);
    EXPECT_EQ(loaded.CustomButtonWidth, saved.CustomButtonWidth);
    EXPECT_EQ(loaded.PartnerInfoHeight, 99u);
}

// A default-constructed session cannot be saved into a folder that does not exist; Save returns
// false and logs an error line tagged with its own name.
TEST_F(TSystemVariablesTest, SaveToAFolderThatIsMissingFails) {
    const TSystemVariables session;
    EXPECT_FALSE(session.Save(folder_.Path() / "missing" / "VeskPOS.ini"));
    EXPECT_NE(folder_.Log().find("(TSystemVariables.Save) "), std::string::npos);
}

// The till finds its signing certificate and the service from the INI file; the passphrase
// comes from a file of its own, and only from one that others cannot read.
TEST_F(TSystemVariablesTest, CertificateLocationAndPassphraseFileFromTheTaxSection) {
    // The passphrase file sits in the test folder; its trailing newline is not part of the
    // passphrase that Load returns.
    const auto secret = folder_.Path() / "passphrase";
    test::TTempFolder::WriteAll(secret, "p12-secret\n");
    const std::string ini = "[TaxSettings]\nCertFolder=/etc/vesk/certs\nCertFile=davpot.p12\n"
                            "CaFile=/etc/vesk/test-ca.pem\nTestUrl=https://localhost:9/x\n"
                            "CertPassphraseFile="
                            + secret.string() + "\n";
    // The same INI is loaded twice: first with the file readable by the owner only, then also by
    // group and others.
    for (const auto mode :
         {std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
          std::filesystem::perms::owner_read | std::filesystem::perms::group_read
              | std::filesystem::perms::others_read}) {
        std::filesystem::permissions(secret, mode);
        // Only the others-read bit decides the expectation; group_read is also set, but only in
        // the second mode.
        const bool privateFile =
            (mode & std::filesystem::perms::others_read) == std::filesystem::perms::none;
        SCOPED_TRACE(privateFile ? "mode 0600" : "mode 0644");
        const auto tax = Loaded(ini).TaxSettings;
        EXPECT_EQ(tax.CertFolder, "/etc/vesk/certs");
        EXPECT_EQ(tax.CertFile, "davpot.p12");
        EXPECT_EQ(tax.CaFile, "/etc/vesk/test-ca.pem");
        EXPECT_EQ(tax.TestUrl, "https://localhost:9/x");
        // ProductionUrl is absent from the INI, so it keeps the value of a default-constructed
        // TTaxPosSettings.
        EXPECT_EQ(tax.ProductionUrl, TTaxPosSettings{}.ProductionUrl);
        // A file that others can read gives an empty passphrase instead of its content.
        EXPECT_EQ(tax.CertPassphrase, privateFile ? "p12-secret" : "");
    }
}

} // namespace
} // namespace vesk
