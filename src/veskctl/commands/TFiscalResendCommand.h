#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl fiscal resend [--all]: registers, oldest first and as subsequent submissions, the
/// invoices of this premises and device that carry a protective mark but no EOR (with --all
/// every invoice still waiting for its EOR), and prints one line per invoice. Exit code 0
/// only when none is left unregistered.
class TFiscalResendCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "fiscal resend"; }
    [[nodiscard]] std::string Usage() const override {
        return "fiscal resend [--all] --cert-file FILE.p12 --passphrase-file FILE --ca-file "
               "FILE.pem [--tax-settings FILE] [--premises ID] [--device ID] "
               "[--numbering uniq|only|internal] [--url URL] [--test] [--timeout MS] "
               "[--database DB] [--host H --port P --user U --password-file F]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Registers the invoices still waiting for their EOR, oldest first; exit code 0 "
               "only when all of them got one.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] std::set<std::string> FlagOptions() const override { return {"all", "test"}; }
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
