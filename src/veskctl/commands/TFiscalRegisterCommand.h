#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl fiscal register NUMBER: registers one saved invoice that has no EOR yet with the
/// tax authority's service and prints FursId, ZOI, EOR and the receipt code. The fiscal
/// settings come from section "TaxSettings" of --ini FILE and/or --tax-settings FILE (the
/// name=value lines the back office sends), then from the options.
class TFiscalRegisterCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "fiscal register"; }
    [[nodiscard]] std::string Usage() const override {
        return "fiscal register YYYY-TT-NNNNN --cert-file FILE.p12 --passphrase-file FILE "
               "--ca-file FILE.pem [--tax-settings FILE] [--premises ID] [--device ID] "
               "[--numbering uniq|only|internal] [--tax-number N] [--operator-tax-number N] "
               "[--url URL] [--test] [--subsequent] [--timeout MS] [--database DB] "
               "[--host H --port P --user U --password-file F]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Registers a saved invoice without EOR with the fiscal service (the production "
               "service unless --test); exit code 0 only when the EOR is stored.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] std::set<std::string> FlagOptions() const override {
        return {"test", "subsequent"};
    }
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
