/*
 * Loads and saves the per-workstation settings from the INI sections "Server" and "Settings",
 * correcting bad values as it reads. Load reads the scalar options first, then the tax block
 * through ReadTaxSettingsFromIni, and last the certificate keys of "TaxSettings", which override
 * it. Save writes a narrower set back. NewStationId is called only when the file has no positive
 * station id, and the file-path Save reports whether the final file update failed.
 */
#include "config/TSystemVariables.h"

#include "config/RegistrySettings.h"
#include "config/TTaxSettingsBlock.h"
#include "log/Log.h"
#include "platform/TIniFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

namespace vesk {
namespace {

constexpr std::string_view kServer = "Server";
constexpr std::string_view kSettings = "Settings";

// Unsigned fields: a negative value in the file would wrap to a huge size, so it reads as
// the default.
template <class Unsigned>
Unsigned ReadUnsigned(const TIniFile& ini, std::string_view key, Unsigned defaultValue) {
    // The default passes through int and is then range-checked against the target type. -5 gives
    // the default; for a uint8_t field, 300 gives the default while 200 is kept.
    const int value = ini.ReadInteger(kSettings, key, static_cast<int>(defaultValue));
    if (value < 0 || static_cast<long long>(value) > std::numeric_limits<Unsigned>::max())
        return defaultValue;
    return static_cast<Unsigned>(value);
}

std::int32_t RandomStationId() {
    std::random_device seed;
    std::mt19937 generator(seed());
    // Ids are drawn uniformly from 1 to 10,000,000, so they are always positive and pass the <= 0
    // check in Load.
    return std::uniform_int_distribution<std::int32_t>(1, 10000000)(generator);
}

} // namespace

// NewStationId starts as RandomStationId; Load calls it only when the stored id is not positive.
TSystemVariables::TSystemVariables()
    : NewStationId(RandomStationId) {}

void TSystemVariables::Load(const std::filesystem::path& fileName,
                            const std::string& resourcesFolder) {
    Load(TIniFile(fileName), resourcesFolder);
}

void TSystemVariables::Load(const TIniFile& ini, const std::string& resourcesFolder) {
    LastUser = ini.ReadString(kServer, "LastUser", "");
    InputUpperCase = ini.ReadBool(kSettings, "InputUpperCase", true);
    SearcherInterval = ReadUnsigned<std::uint32_t>(ini, "SearcherInterval", 1000);
    // Zero, which the unsigned read accepts, is also turned back into 1000.
    if (SearcherInterval == 0)
        SearcherInterval = 1000;
    ProductPrice2Decimals = ini.ReadBool(kSettings, "ProductPrice2Decimals", false);

    LogoFileName = ini.ReadString(kSettings, "Logo", resourcesFolder + "Logo.bmp");
    // A bare name is joined to resourcesFolder, which must end in "/": "MyLogo.bmp" with
    // "/d/Resources/" becomes "/d/Resources/MyLogo.bmp". A name that already includes a folder is
    // kept.
    if (std::filesystem::path(LogoFileName).parent_path().empty()) {
        LogMessage(2, "Adding path (" + resourcesFolder + ") to logo filename: " + LogoFileName);
        LogoFileName = resourcesFolder + LogoFileName;
    }
    LogMessage(2, "Setting logo path to: " + LogoFileName);

    UniqueStationId = ini.ReadInteger(kSettings, "UniqStationId", 0);
    // A missing, zero or negative id is replaced by a new one on each load until Save writes it to
    // UniqStationId.
    if (UniqueStationId <= 0)
        UniqueStationId = NewStationId();
    DeleteTemplatesOnStartup = ini.ReadBool(kSettings, "DeleteTemplatesOnStartup", false);
    AskForPayment = ReadUnsigned<std::uint8_t>(ini, "AskForPayment", 0);
    PartnerInfoHeight = ReadUnsigned<std::uint32_t>(ini, "PartnerInfoHeight", 200);
    ProductCardWidth = ReadUnsigned<std::uint32_t>(ini, "ProductCardWidth", 350);
    DocumentCardWidth = ReadUnsigned<std::uint32_t>(ini, "DocumentCardWidth", 0);
    ShowWelcome = ini.ReadBool(kSettings, "ShowWelcome", false);
    SearchEAN = ini.ReadBool(kSettings, "SearchEAN", true);
    SearchId = ini.ReadBool(kSettings, "SearchId", false);
    SearchSupplier = ini.ReadBool(kSettings, "SearchSupplier", false);
    // At least one search kind stays on: if all three are false, SearchEAN is turned back on.
    if (!SearchEAN && !SearchId && !SearchSupplier)
        SearchEAN = true;
    // The key is spelled "ScannerWithEneter" in both Load and Save; renaming it would lose stored
    // values.
    ScannerWithEnter = ini.ReadBool(kSettings, "ScannerWithEneter", true);
    WarnNoTax = ini.ReadBool(kSettings, "WarnNoTax", true);
    LogoutTime = ReadUnsigned<std::uint32_t>(ini, "LogoutTime", 3600);
    // The file holds CloseTime / 60, so 8 reads as 480 and Save divides by 60 again. The product
    // is formed in long long and clamped, so a huge entry cannot overflow int32.
    CloseTime = static_cast<std::int32_t>(std::clamp<long long>(
        ini.ReadInteger(kSettings, "CloseTime", 8) * 60LL, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
    WorkstationId = ini.ReadInteger(kSettings, "WorkstationId", 0);
    QtyDlgMultilineNotes = ini.ReadBool(kSettings, "QtyDlgMultilineNotes", false);
    MassPrintEmailGroup = ini.ReadInteger(kSettings, "MassPrintEmailGroup", -1);
    LockRetailPrice = ini.ReadBool(kSettings, "LockRetailPrice", false);
    SearchAutoClear = ini.ReadBool(kSettings, "SearchAutoClear", false);
    SizeableWindow = ini.ReadBool(kSettings, "SizeableWindow", false);
    AutoEanClick = ini.ReadBool(kSettings, "AutoEanClick", false);
    ShutDownOnClose = ini.ReadBool(kSettings, "ShutDownOnClose", false);
    FinishLogOff = ini.ReadBool(kSettings, "FinishLogOff", false);
    NoStockIsReturn = ini.ReadBool(kSettings, "NoStockIsReturn", false);
    SearchCategory = ini.ReadBool(kSettings, "SearchCategory", false);
    DirectSearch = ini.ReadBool(kSettings, "DirectSearch", false);
    DirectSearchSize = ini.ReadInteger(kSettings, "DirectSearchSize", 2);
    // Zero or negative gives 1, not the default 2.
    if (DirectSearchSize <= 0)
        DirectSearchSize = 1;
    DirectSearchAlign = ReadUnsigned<std::uint8_t>(ini, "DirectSearchAlign", 2);
    SearchStockOnly = ini.ReadBool(kSettings, "SearchStockOnly", true);
    LanguageCode = ini.ReadString(kSettings, "LanguageCode", "si");
    FinishDocTypeId = ini.ReadInteger(kSettings, "FinishDocTypeId", 0);
    MqttClientName = ini.ReadString(kSettings, "MqttClientName", "");
    MqttDisplayName = ini.ReadString(kSettings, "MqttDisplayName", "Display");
    CustomButtonHeight = ini.ReadInteger(kSettings, "CustomButtonHeight", 0);
    CustomButtonWidth = ini.ReadInteger(kSettings, "CustomButtonWidth", 0);

    // The tax block is read from the same file by name, with the current values as defaults. The
    // certificate keys are read afterwards, so their INI values win.
    TaxSettings.Assign(ReadTaxSettingsFromIni(ini.FileName(), TaxSettings.ToBlock()));
    ReadCertificateLocation(ini);
}

void TSystemVariables::ReadCertificateLocation(const TIniFile& ini) {
    constexpr std::string_view kTax = "TaxSettings";
    // Each key defaults to the current value, so an absent key keeps what the tax block set.
    TaxSettings.CertFolder = ini.ReadString(kTax, "CertFolder", TaxSettings.CertFolder);
    TaxSettings.CertFile = ini.ReadString(kTax, "CertFile", TaxSettings.CertFile);
    TaxSettings.CaFile = ini.ReadString(kTax, "CaFile", TaxSettings.CaFile);
    TaxSettings.TestUrl = ini.ReadString(kTax, "TestUrl", TaxSettings.TestUrl);
    TaxSettings.ProductionUrl = ini.ReadString(kTax, "ProductionUrl", TaxSettings.ProductionUrl);
    // The passphrase is never written into the INI file itself: it names a file that only
    // its owner may read.
    const std::string passphraseFile = ini.ReadString(kTax, "CertPassphraseFile", "");
    if (passphraseFile.empty())
        return;
    std::error_code failed;
    const auto status = std::filesystem::status(passphraseFile, failed);
    const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
    // A missing or unreadable path, a non-regular file or a file over 4096 bytes is logged at
    // level 4, and CertPassphrase is left unchanged.
    if (failed || !std::filesystem::is_regular_file(status)
        || std::filesystem::file_size(passphraseFile, failed) > 4096 || failed) {
        LogMessage(4, "(TaxSettings) The certificate passphrase file cannot be read: "
                          + passphraseFile);
        return;
    }
    // Any group or other permission bit refuses the file, even read permission for the group only.
    if ((status.permissions() & others) != std::filesystem::perms::none) {
        LogMessage(4, "(TaxSettings) The certificate passphrase file may be read by others "
                      "(chmod 600 it): "
                          + passphraseFile);
        return;
    }
    std::ifstream file(passphraseFile, std::ios::binary);
    std::string passphrase((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // Only trailing CR and LF are stripped, so "secret\r\n" becomes "secret"; spaces stay part of
    // the passphrase.
    while (!passphrase.empty() && (passphrase.back() == '\n' || passphrase.back() == '\r'))
        passphrase.pop_back();
    TaxSettings.CertPassphrase = std::move(passphrase);
}

void TSystemVariables::Save(TIniFile& ini) const {
    // An empty LastUser is not written, so it never clears a stored one.
    if (!LastUser.empty())
        ini.WriteString(kServer, "LastUser", LastUser);
    ini.WriteBool(kSettings, "InputUpperCase", InputUpperCase);
    ini.WriteInteger(kSettings, "SearcherInterval", static_cast<int>(SearcherInterval));
    ini.WriteBool(kSettings, "ProductPrice2Decimals", ProductPrice2Decimals);
    ini.WriteInteger(kSettings, "UniqStationId", UniqueStationId);
    ini.WriteInteger(kSettings, "AskForPayment", AskForPayment);
    ini.WriteBool(kSettings, "ShowWelcome", ShowWelcome);
    // ShowInfo is written, but Load does not read it. The logo, card sizes, tax block and several
    // other loaded options are not written here.
    ini.WriteBool(kSettings, "ShowInfo", ShowInfo);
    ini.WriteBool(kSettings, "SearchEAN", SearchEAN);
    ini.WriteBool(kSettings, "SearchId", SearchId);
    ini.WriteBool(kSettings, "SearchSupplier", SearchSupplier);
    ini.WriteBool(kSettings, "ScannerWithEneter", ScannerWithEnter);
    ini.WriteBool(kSettings, "WarnNoTax", WarnNoTax);
    ini.WriteInteger(kSettings, "LogoutTime", static_cast<int>(LogoutTime));
    ini.WriteInteger(kSettings, "CloseTime", CloseTime / 60);
    ini.WriteInteger(kSettings, "WorkstationId", WorkstationId);
    ini.WriteBool(kSettings, "LockRetailPrice", LockRetailPrice);
    ini.WriteBool(kSettings, "SearchAutoClear", SearchAutoClear);
    ini.WriteBool(kSettings, "SizeableWindow", SizeableWindow);
    ini.WriteBool(kSettings, "AutoEanClick", AutoEanClick);
    ini.WriteBool(kSettings, "ShutDownOnClose", ShutDownOnClose);
    ini.WriteBool(kSettings, "FinishLogOff", FinishLogOff);
    ini.WriteBool(kSettings, "NoStockIsReturn", NoStockIsReturn);
    ini.WriteBool(kSettings, "SearchCategory", SearchCategory);
    ini.WriteBool(kSettings, "DirectSearch", DirectSearch);
    ini.WriteInteger(kSettings, "DirectSearchSize", DirectSearchSize);
    ini.WriteInteger(kSettings, "DirectSearchAlign", DirectSearchAlign);
    ini.WriteBool(kSettings, "SearchStockOnly", SearchStockOnly);
    ini.WriteString(kSettings, "LanguageCode", LanguageCode);
    ini.WriteInteger(kSettings, "FinishDocTypeId", FinishDocTypeId);
    ini.WriteString(kSettings, "MqttClientName", MqttClientName);
    ini.WriteString(kSettings, "MqttDisplayName", MqttDisplayName);
    ini.WriteInteger(kSettings, "CustomButtonHeight", CustomButtonHeight);
    ini.WriteInteger(kSettings, "CustomButtonWidth", CustomButtonWidth);
}

// Saves into the file image, then UpdateFile writes it out. On failure, LastError is logged at
// level 4 and false is returned.
bool TSystemVariables::Save(const std::filesystem::path& fileName) const {
    TIniFile ini(fileName);
    Save(ini);
    if (ini.UpdateFile())
        return true;
    LogMessage(4, "(TSystemVariables.Save) " + ini.LastError());
    return false;
}

} // namespace vesk
