#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl payment storno UNIQ: adds the cancellation entry of a payment (negated amounts,
/// status 2, the next number); the payment itself stays.
class TPaymentStornoCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "payment storno"; }
    [[nodiscard]] std::string Usage() const override {
        return "payment storno --database NAME [--operator LOGIN] UNIQ";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Cancels a partner payment with a negated entry.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
