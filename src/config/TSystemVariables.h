#pragma once

// The workstation's ("session") options and state: the INI keys of section "Settings" that
// belong to this workstation, the fiscal settings block and the program versions.

#include "config/TTaxPosSettings.h"
#include "config/TVersions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace vesk {

class TIniFile;

struct TSystemVariables {
    TTaxPosSettings TaxSettings;
    TVersions Versions{"POS"};
    std::string LastUser;
    std::int32_t UniqueStationId = 0;
    bool ProductPrice2Decimals = false;
    bool WebUpdateSkipConfim = false;
    bool RemoteHelpSkipConfirm = false;
    bool FormCloseSkipConfirm = false;
    std::uint32_t PartnerInfoHeight = 200;
    std::uint32_t ProductCardWidth = 350;
    std::uint32_t DocumentCardWidth = 0;
    bool DemoMode = false;
    bool FSqlLimit = true;
    bool DeleteTemplatesOnStartup = false;
    std::uint8_t AskForPayment = 0;
    bool QtyDlgMultilineNotes = false;
    std::int32_t MassPrintEmailGroup = -1;
    bool LockRetailPrice = false;
    bool ShowInfo = false;
    bool ShowWelcome = false;
    bool InputUpperCase = true;
    std::uint32_t SearcherInterval = 1000; ///< ms
    std::string LogoFileName;
    bool WarnNoTax = true;
    std::int32_t CloseTime = 8 * 60; ///< the INI value times 60
    std::uint32_t LogoutTime = 3600;
    bool SearchAutoClear = false;
    bool AutoEanClick = false;
    bool ShutDownOnClose = false;
    bool FinishLogOff = false;
    bool NoStockIsReturn = false;
    bool UseWebShop = false;
    bool SearchCategory = false;
    bool DirectSearch = false;
    std::uint8_t DirectSearchAlign = 2;
    std::int32_t DirectSearchSize = 2; ///< at least 1
    bool SearchStockOnly = true;
    bool EnterForSearch = false;
    bool SearchEAN = true;
    bool SearchId = false;
    bool SearchSupplier = false;
    bool ScannerWithEnter = true; ///< INI key "ScannerWithEneter"
    bool SizeableWindow = false;
    std::uint32_t BusinessYear = 0;
    std::int32_t WorkstationId = 0;
    std::string LanguageCode = "si";
    std::int32_t FinishDocTypeId = 0;
    std::string MqttClientName;
    std::string MqttDisplayName = "Display";
    std::int32_t CustomButtonHeight = 0;
    std::int32_t CustomButtonWidth = 0;

    /// Draws a station id (1..10000000) when the file holds none; tests pin it.
    std::function<std::int32_t()> NewStationId;

    TSystemVariables();

    /// Reads this object's INI keys and section "TaxSettings". A logo file name without a
    /// folder is looked for in `resourcesFolder`.
    void Load(const TIniFile& ini, const std::string& resourcesFolder);
    void Load(const std::filesystem::path& fileName, const std::string& resourcesFolder);
    /// The signing certificate and the service's addresses from section "TaxSettings":
    /// `CertFolder`, `CertFile`, `CaFile`, `TestUrl`, `ProductionUrl`, and the passphrase from
    /// the file `CertPassphraseFile` (refused, and logged, when others may read it).
    void ReadCertificateLocation(const TIniFile& ini);
    /// Writes this object's INI keys (not the fiscal block, which the INI file only feeds).
    void Save(TIniFile& ini) const;
    /// Save to `fileName`; false (logged) when the file cannot be written.
    [[nodiscard]] bool Save(const std::filesystem::path& fileName) const;

    /// Where the flag goes: the data layer's limit clause (the composition root plugs it in,
    /// the settings sit below the data layer).
    std::function<void(bool limited)> SqlViewsLimitChanged;
    /// Stores the flag and hands it on.
    void SetSqlViewsLimit(bool value) {
        FSqlLimit = value;
        if (SqlViewsLimitChanged)
            SqlViewsLimitChanged(value);
    }
};

} // namespace vesk
