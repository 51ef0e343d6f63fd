#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl fiscal echo --cert-file F --passphrase-file F --ca-file F [--url U] [--timeout MS]:
/// asks the tax authority's service for an echo with the given certificate.
class TFiscalEchoCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "fiscal echo"; }
    [[nodiscard]] std::string Usage() const override {
        return "fiscal echo --cert-file FILE.p12 --passphrase-file FILE --ca-file FILE.pem "
               "[--url URL] [--timeout MS]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Sends an echo to the fiscal service (the test service unless --url says "
               "otherwise); exit code 0 only when it answers.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
