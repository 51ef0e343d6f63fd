#pragma once
// The application directory: a small database that tells which database server serves an
// application's database (optionally per database user). Asked at every connect.

#include "config/TDbSettings.h"

#include <cstdint>
#include <string>

namespace vesk {

class TIniFile;
class TScrambleKey;

class TApplicationDirectory {
public:
    /// Where the directory is. Settings of the workstation (INI section "Directory": Host,
    /// Port, User, Pass scrambled, Db); there is no built-in server or account.
    struct TServer {
        std::string Host;
        std::uint32_t Port = 10848;
        std::string User;
        std::string Password; ///< plain in memory only, never logged
        std::string Database = "admin";
    };

    explicit TApplicationDirectory(TServer server)
        : server_(std::move(server)) {}

    /// Section "Directory" of `ini`; the password is unscrambled with `key` (empty without).
    [[nodiscard]] static TServer ReadIni(const TIniFile& ini, const TScrambleKey* key);

    /// The settings of the one active row of `view_env_apps` for `appName` and `dbName`
    /// (and `userName` when not empty; without a row for the user, the row for the database
    /// alone). On any failure (no directory configured or reachable, no row, several rows)
    /// logs "DB selection unavailable, switching to default: " with the reason at level 3
    /// and returns `current` unchanged.
    [[nodiscard]] TDbSettings GetApplicationServerNew(const std::string& appName,
                                                      const std::string& userName,
                                                      const std::string& dbName,
                                                      const TDbSettings& current) const;

private:
    TServer server_;
};

} // namespace vesk
