#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl doc save --type N [--partner N] [--operator LOGIN] ITEM...: saves a new document
/// through the document manager. An ITEM is PRODUCT:QTY[:PRICE[:DISCOUNT]], PRICE being the
/// price with VAT before the discount (the product's price when left out) and DISCOUNT a
/// percent. Prints the document number and its totals.
class TDocSaveCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "doc save"; }
    [[nodiscard]] std::string Usage() const override {
        return "doc save --database NAME --type ID [--partner ID] [--operator LOGIN] "
               "PRODUCT:QTY[:PRICE[:DISCOUNT]]...";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Saves a new document of the type with the given items and prints its number "
               "and totals.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
