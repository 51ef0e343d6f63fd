#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl sale --pay MODE[:AMOUNT],... ITEM...: a sale finished as the till finishes it
/// (payments, save with stock and processing, registration with the tax authority when the
/// fiscal options are given, partner payments), without a screen. For integrations, support
/// and load tests. Prints the number, the payments, the EOR and the receipt code. --note
/// TEXT is stored in the document's notes (with "-N" for the Nth of --count sales) and
/// printed as "note:" after a stored sale, "not saved:" after one that was not and
/// "unknown:" after one whose commit lost its answer while the database stayed away (it may
/// be stored: exit code 3, it must be looked at before it is sold again); --pause MS waits
/// after a sale that failed.
class TSaleCommand final : public TAdminCommand {
public:
    /// Exit code when a sale may or may not be stored (it wins over 1, a plain failure).
    static constexpr int kExitUnknown = 3;

    [[nodiscard]] std::string Name() const override { return "sale"; }
    [[nodiscard]] std::string Usage() const override {
        return "sale --database NAME --pay MODE[:AMOUNT][,MODE[:AMOUNT]...] [--partner ID] "
               "[--type ID] [--operator LOGIN] [--count N] [--note TEXT] [--pause MS] [--cert-file "
               "F --passphrase-file F --ca-file F "
               "...] PRODUCT:QTY[:PRICE[:DISCOUNT]]...";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Finishes a sale without a screen: pays it as given, saves, registers and "
               "prints its number, EOR and receipt code.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    /// --test: the tax authority's test service.
    [[nodiscard]] std::set<std::string> FlagOptions() const override { return {"test"}; }
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
