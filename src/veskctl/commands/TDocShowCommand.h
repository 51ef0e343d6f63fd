#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl doc show NUMBER: a saved document (header, items, taxes, parameters) as JSON.
/// NUMBER is the document number (2024-01-00042) or a header id.
class TDocShowCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "doc show"; }
    [[nodiscard]] std::string Usage() const override { return "doc show --database NAME NUMBER"; }
    [[nodiscard]] std::string Summary() const override {
        return "Prints a saved document as JSON.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
