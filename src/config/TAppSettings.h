#pragma once

// The settings root: every option the program works with, from the INI file, the back
// office's key and the database variables, plus the run-time variables handed to reports.
// One instance per process, created first at start-up.

#include "config/TBuildConfig.h"
#include "config/TCertificates.h"
#include "config/TDbSettings.h"
#include "config/TERacunSettings.h"
#include "config/TPrintSettings.h"
#include "config/TServerVariables.h"
#include "config/TServices.h"
#include "config/TSystemVariables.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk {

class IVariableStore;
class TIniFile;
class TScrambleKey;
struct TDocTypeSummary;
struct TPaths;

class TAppSettings {
public:
    using TVolatile = std::vector<std::pair<std::string, std::string>>;

    TDbSettings Db;
    /// Id of the partner that is the company (variable OWNER_ID; -1 when missing). The
    /// partner itself is loaded by the partner manager.
    int OwnerId = -1;
    TServices Services;
    TServerVariables Server;
    TSystemVariables Session;
    /// Run-time name=value variables handed to every report as parameters.
    TVolatile Volatile;
    TCertificates Certificates;
    TPrintSettings PrintSettings;
    TERacunSettings ERacun;
    std::string LastUser;
    bool InputUpperCase = true;
    std::uint32_t SearcherInterval = 1000; ///< ms

    /// Seeds the fields that default to the build's values: the database host of the INI
    /// file, the maker's web host and broker, the support contact and the software supplier.
    explicit TAppSettings(TBuildConfig build = {});
    TAppSettings(const TAppSettings&) = delete;
    TAppSettings& operator=(const TAppSettings&) = delete;

    [[nodiscard]] const TBuildConfig& Build() const { return build_; }

    /// Reads the INI file: the session's keys, then sections "Server", "Settings", "Print"
    /// and "ERacun". Sets DOC_HEADER, DOC_FOOTER and DOC_ADDRESS, takes a configured reports
    /// folder as `paths.Reports`, sets the certificate paths from `paths.Certificates` and
    /// the service addresses. `key` unscrambles the passwords; without it they stay empty.
    void Load(const std::filesystem::path& fileName, TPaths& paths, const TScrambleKey* key);
    /// Writes the session's keys, then sections "Server", "SSL", "Settings" and "Print", in
    /// one write of the file. False (logged) when the file cannot be written or a password
    /// cannot be scrambled (the rest is written).
    [[nodiscard]] bool Save(const std::filesystem::path& fileName, const TScrambleKey* key) const;

    /// After the first login: OWNER_ID, the service account, the shared variables (with the
    /// accommodation and broker blocks), the print template choices and the e-invoice
    /// options, in this order. `taxHi` and `documentTypes` come from the table manager.
    void LoadDb(IVariableStore& store, float taxHi, std::span<const TDocTypeSummary> documentTypes);
    /// The print template choices, then the shared variables. False when a write failed.
    [[nodiscard]] bool SaveDb(IVariableStore& store) const;
    /// Save, then SaveDb (both run); false when either failed.
    [[nodiscard]] bool SaveSettings(const std::filesystem::path& fileName, const TScrambleKey* key,
                                    IVariableStore& store) const;
    /// Reads OWNER_ID into OwnerId.
    void LoadCompanyInfo(IVariableStore& store);

    /// The value of a run-time variable (name in any case); empty when not set.
    [[nodiscard]] std::string GetAppVar(std::string_view name) const;
    /// Sets a run-time variable; an empty value removes it.
    void SetAppVar(std::string_view name, std::string_view value);

private:
    TBuildConfig build_;
};

} // namespace vesk
