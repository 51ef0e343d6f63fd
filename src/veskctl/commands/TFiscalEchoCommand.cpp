/*
 * Implements fiscal echo, which fills a TTaxPosSettings from the certificate, passphrase and CA
 * files and the optional URL and timeout. It then asks TDavBlag to send an echo to the test
 * service. Missing files and bad options exit 2 before anything is sent. A failed echo exits 1
 * with the answer text on standard error, and a successful one prints the answer.
 */
#include "veskctl/commands/TFiscalEchoCommand.h"

#include "config/TTaxPosSettings.h"
#include "fiscal/TDavBlag.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>

namespace vesk::admin {

std::set<std::string> TFiscalEchoCommand::ValueOptions() const {
    // Only fiscal options are listed, so this command takes no server options and never opens a
    // database.
    return {"url", "cert-file", "passphrase-file", "ca-file", "timeout"};
}

int TFiscalEchoCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    const auto certFile = args.Option("cert-file");
    const auto passphraseFile = args.Option("passphrase-file");
    const auto caFile = args.Option("ca-file");
    if (!certFile || !passphraseFile || !caFile) {
        *context.Err << "veskctl fiscal echo: --cert-file, --passphrase-file and --ca-file are "
                        "required\n";
        return 2;
    }
    // The default is 4000 ms. stoul's own exceptions and the explicit throw for trailing text or a
    // value outside 1 to 600000 all reach one handler, e.g. "5s" stops at used 1 of 2 and is
    // refused.
    unsigned timeout = 4000;
    if (const auto text = args.Option("timeout")) {
        try {
            std::size_t used = 0;
            const unsigned long value = std::stoul(*text, &used);
            if (used != text->size() || value == 0 || value > 600000)
                throw std::out_of_range("timeout");
            timeout = static_cast<unsigned>(value);
        } catch (const std::exception&) {
            *context.Err << "veskctl fiscal echo: --timeout is milliseconds, 1 to 600000\n";
            return 2;
        }
    }
    // The passphrase comes from a file so it never shows in the process list or history.
    std::ifstream in(*passphraseFile);
    std::string passphrase;
    if (!in || !std::getline(in, passphrase)) {
        *context.Err << "veskctl fiscal echo: cannot read the passphrase file\n";
        return 2;
    }
    // Only the first line is the passphrase, and a trailing carriage return from a Windows line
    // ending is dropped.
    if (!passphrase.empty() && passphrase.back() == '\r')
        passphrase.pop_back();

    TTaxPosSettings settings;
    // The path is split into its folder and file name, e.g. certs/pos.p12 gives CertFolder "certs"
    // and CertFile "pos.p12".
    const std::filesystem::path certificate(*certFile);
    settings.CertFolder = certificate.parent_path().string();
    settings.CertFile = certificate.filename().string();
    settings.CertPassphrase = passphrase;
    settings.CaFile = *caFile;
    // The test service is always selected here, so --url replaces TestUrl only.
    settings.UseTest = true;
    settings.TimeOut = timeout;
    if (const auto url = args.Option("url"))
        settings.TestUrl = *url;

    TDavBlag davBlag(settings);
    std::string answer;
    // The answer holds the service's reply on success and the error text on failure.
    const bool ok = davBlag.SendDavBlagEcho(answer);
    if (!ok) {
        *context.Err << "veskctl fiscal echo: " << answer << "\n";
        return 1;
    }
    *context.Out << answer << "\n";
    return 0;
}

} // namespace vesk::admin
