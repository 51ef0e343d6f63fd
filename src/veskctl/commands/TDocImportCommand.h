#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl doc import FILE [--ean] [--user LOGIN]: reads a document in its XML form and saves
/// it as a new document through the document manager, so it is numbered and checked like
/// any other save. With --ean the header is ignored and items are matched by bar code.
class TDocImportCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "doc import"; }
    [[nodiscard]] std::string Usage() const override {
        return "doc import --database NAME [--ean] [--user LOGIN] FILE";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Saves a document read from its XML form.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] std::set<std::string> FlagOptions() const override { return {"ean"}; }
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
