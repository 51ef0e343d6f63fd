#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl doc export NUMBER [--ean]: a saved document in its XML form on standard output.
/// With --ean the items carry the bar codes a database of another company matches them by,
/// and items without one are left out (named on standard error).
class TDocExportCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "doc export"; }
    [[nodiscard]] std::string Usage() const override {
        return "doc export --database NAME [--ean] NUMBER";
    }
    [[nodiscard]] std::string Summary() const override { return "Writes a saved document as XML."; }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] std::set<std::string> FlagOptions() const override { return {"ean"}; }
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
