#pragma once

#include "data/TConnectionParams.h"
#include "veskctl/TAdminArgs.h"
#include "veskctl/TAdminCommand.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vesk {
class TDbConnection;
}

namespace vesk::admin {

/// The database server an administrative command works on: --host, --port, --user and
/// --password-file, else VESK_DB_HOST, VESK_DB_PORT, VESK_DB_USER and VESK_DB_PASSWORD_FILE
/// (what `tools/devstack env` prints). The password is only ever read from a file, never
/// from the command line where `ps` would show it.
///
/// With `veskctl --ini FILE` the connection is the till's own: section "Server" of that INI
/// file, its password unscrambled with the key file the till uses, and the application
/// directory's answer when section "Directory" names one; --database still chooses another
/// database on that server.
class TServerOptions {
public:
    static constexpr std::uintmax_t kMaxPasswordFileBytes = 4096;

    [[nodiscard]] static std::set<std::string> Names();
    /// Empty with `error` filled when a value is unusable.
    [[nodiscard]] static std::optional<TConnectionParams> Resolve(const TAdminArgs& args,
                                                                  std::string& error);
    /// As above, but from the INI file when the command line named one; --database, when
    /// given, chooses the database either way.
    [[nodiscard]] static std::optional<TConnectionParams>
    Resolve(const TAdminArgs& args, const TAdminContext& context, std::string& error);
    /// The connected database a command works on: Resolve with the context, a database
    /// required, then connect. Null when that failed: the reason is on `context.Err` after
    /// "veskctl <command>: " and `exitCode` is 2 (wrong usage) or 1 (no connection).
    [[nodiscard]] static std::unique_ptr<TDbConnection> OpenDatabase(const TAdminArgs& args,
                                                                     const TAdminContext& context,
                                                                     std::string_view command,
                                                                     int& exitCode);
    /// The till's connection from section "Server" of `iniFile`.
    [[nodiscard]] static std::optional<TConnectionParams> FromIni(const std::string& iniFile,
                                                                  std::string& error);
};

} // namespace vesk::admin
