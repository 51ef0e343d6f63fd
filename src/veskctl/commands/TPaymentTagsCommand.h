#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl payment tags: the tag rules of the payments. Without an action it lists them;
/// --add TAGS adds a rule (for --partner ID, every partner by default; incoming payments
/// unless --outgoing), --delete ID removes one, --apply UNIQ saves a payment again with the
/// tags of the current rules.
class TPaymentTagsCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "payment tags"; }
    [[nodiscard]] std::string Usage() const override {
        return "payment tags --database NAME [--filter TEXT | --add TAGS [--partner ID] "
               "[--outgoing] [--notes TEXT] | --delete ID | --apply UNIQ]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Lists, adds and removes payment tag rules, or applies them to a payment.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] std::set<std::string> FlagOptions() const override { return {"outgoing"}; }
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
