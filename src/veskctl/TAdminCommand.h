#pragma once

#include "veskctl/TAdminArgs.h"

#include <iosfwd>
#include <set>
#include <string>

namespace vesk::admin {

/// What every command gets besides its own arguments.
struct TAdminContext {
    std::string IniFile; ///< --ini FILE, empty for the till's default
    std::istream* In;
    std::ostream* Out;
    std::ostream* Err;
};

/// One veskctl subcommand. Run returns the process exit code: 0 success, 1 failure,
/// 2 wrong usage. Commands report errors as text on Err, never as exceptions.
class TAdminCommand {
public:
    virtual ~TAdminCommand() = default;
    /// The words that name the command, e.g. "db init".
    [[nodiscard]] virtual std::string Name() const = 0;
    [[nodiscard]] virtual std::string Usage() const = 0;
    [[nodiscard]] virtual std::string Summary() const = 0;
    /// The options that take a value and the flags; any other option is refused.
    [[nodiscard]] virtual std::set<std::string> ValueOptions() const { return {}; }
    [[nodiscard]] virtual std::set<std::string> FlagOptions() const { return {}; }
    [[nodiscard]] virtual int Run(const TAdminArgs& args, const TAdminContext& context) = 0;
};

} // namespace vesk::admin
