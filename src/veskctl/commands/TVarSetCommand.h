#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl var set NAME VALUE --database DB: stores a database variable the way the till
/// does and tells nobody. VALUE "-" reads the value from the first line of standard input,
/// so a password never has to appear on a command line. Values of secret variables
/// (names with PASS, SECRET, KEY or TOKEN) are never echoed or logged.
class TVarSetCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "var set"; }
    [[nodiscard]] std::string Usage() const override {
        return "var set NAME VALUE|- --database DB [--host H --port P --user U --password-file F]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Stores the value of a database variable (\"-\" reads it from standard input).";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
