#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl print NUMBER --template NAME (--pdf FILE | --escpos FILE | --printer NAME):
/// prints a saved document without the till, for support and for scripts. The template is
/// found as the till finds it (reports folder, then the database's stored files); --pdf
/// writes a PDF, --escpos the receipt printer's bytes, --printer sends to a printer
/// setting (a CUPS queue or a receipt printer address) and stores the print count when the
/// printer reports the job done.
class TPrintCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "print"; }
    [[nodiscard]] std::string Usage() const override {
        return "print --database NAME NUMBER --template NAME (--pdf FILE | --escpos FILE | "
               "--printer NAME) [--reports DIR] [--columns N]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Prints a saved document with a template to a PDF, ESC/POS bytes or a printer.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
