#pragma once

#include "data/TConnectionParams.h"
#include "veskctl/TAdminArgs.h"

#include <optional>
#include <set>
#include <string>

namespace vesk::admin {

/// The database server an administrative command works on: --host, --port, --user and
/// --password-file, else VESK_DB_HOST, VESK_DB_PORT, VESK_DB_USER and VESK_DB_PASSWORD_FILE
/// (what `tools/devstack env` prints). The password is only ever read from a file, never
/// from the command line where `ps` would show it.
class TServerOptions {
public:
    [[nodiscard]] static std::set<std::string> Names();
    /// Empty with `error` filled when a value is unusable.
    [[nodiscard]] static std::optional<TConnectionParams> Resolve(const TAdminArgs& args,
                                                                  std::string& error);
};

} // namespace vesk::admin
