#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl var get NAME --database DB: prints the value of a database variable as the till
/// reads it (directly, not from a cache). Exit 1 when the variable does not exist.
class TVarGetCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "var get"; }
    [[nodiscard]] std::string Usage() const override {
        return "var get NAME --database DB [--host H --port P --user U --password-file F]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Prints the value of a database variable.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
