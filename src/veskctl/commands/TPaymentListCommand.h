#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl payment list: the payments of a document (every row, amounts of 0 included), of a
/// partner, or those holding a search text, one tab-separated line each.
class TPaymentListCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "payment list"; }
    [[nodiscard]] std::string Usage() const override {
        return "payment list --database NAME (--doc HEADER_ID | --partner ID | --search TEXT)";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Lists partner payments of a document, of a partner or holding a text.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
