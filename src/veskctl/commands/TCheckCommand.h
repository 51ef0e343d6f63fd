#pragma once

#include "data/TConnectionParams.h"
#include "veskctl/TAdminCommand.h"

#include <functional>
#include <optional>

namespace vesk::admin {

/// veskctl check: connects to the shared database the way the till does (session
/// statements included) and prints the server version and the database, or the reason it
/// could not (exit code 1).
class TCheckCommand final : public TAdminCommand {
public:
    /// Where the connection parameters come from; empty with `error` filled when unusable.
    using TParamsSource =
        std::function<std::optional<TConnectionParams>(const TAdminArgs&, std::string& error)>;

    /// Parameters from the server options and --database.
    TCheckCommand();
    explicit TCheckCommand(TParamsSource source);

    [[nodiscard]] std::string Name() const override { return "check"; }
    [[nodiscard]] std::string Usage() const override {
        return "check [--database NAME] [--host H --port P --user U --password-file F]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Connects to the database server and shows its version and the database.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;

    /// The server options plus --database.
    [[nodiscard]] static std::optional<TConnectionParams> FromServerOptions(const TAdminArgs& args,
                                                                            std::string& error);

private:
    TParamsSource source_;
};

} // namespace vesk::admin
