#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl close report: the closes of a range of days for the owner, with the VAT summary
/// and the takings per hour and payment mode, as text or as a one-page PDF with a chart.
class TCloseReportCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "close report"; }
    [[nodiscard]] std::string Usage() const override {
        return "close report --database NAME --from YYYY-MM-DD --to YYYY-MM-DD [--pdf FILE]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Shows the closes and takings of a range of days (as a PDF with a chart).";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
