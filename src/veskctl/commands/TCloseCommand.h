#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl close: the daily close without a screen. With --trial it shows what the close
/// would book and changes nothing; otherwise it books the close, prints the same figures and
/// announces the close to the other tills over the broker.
class TCloseCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "close"; }
    [[nodiscard]] std::string Usage() const override {
        return "close --database NAME [--operator LOGIN] [--station ID] [--doc-type ID] "
               "[--cash AMOUNT] [--cards AMOUNT] [--trial] [--explain] [--mqtt-host HOST] "
               "[--mqtt-port PORT]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Closes the till for the day (or, with --trial, shows what the close would book).";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] std::set<std::string> FlagOptions() const override {
        return {"trial", "explain"};
    }
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
