/*
 * Runs the program update and the remote-support program. The update downloads the package into
 * the temp folder with its required SHA-256, then hands it to the installer through the start_
 * callback. Remote support uses an installed program or a downloaded copy, checks its hash again
 * and starts it the same way. Failures of the update are shown through showError_, those of remote
 * support are only logged and returned as a result value.
 */
#include "app/TWebUpdate.h"

#include "app/TVerifiedDownload.h"
#include "log/Log.h"
#include "pos/Tr.h"

#include <algorithm>

namespace vesk {

namespace {

// The file name part of a URL: "host/tools/help.bin" gives "help.bin"; without a slash the whole
// text.
std::string LastSegment(const std::string& url) {
    const auto slash = url.find_last_of('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

TWebUpdate::TWebUpdate(TShellSettings settings, TSources sources, std::filesystem::path tempFolder,
                       TShowError showError, TStart start)
    : settings_(std::move(settings))
    , sources_(std::move(sources))
    , temp_(std::move(tempFolder))
    , showError_(std::move(showError))
    , start_(std::move(start)) {}

// The body and footer contain HTML links built from the configured pages; nothing is shown when no
// callback was given.
void TWebUpdate::ShowFailure(const QString& text, bool withWebPages) {
    QString body = text;
    if (withWebPages)
        body += QStringLiteral("\n\r\n\r") + Tr("Lahko pa obiščeš naše ")
                + QStringLiteral("<a href=\"") + QString::fromStdString(sources_.WebPages)
                + QStringLiteral("\">") + Tr("spletne strani") + QStringLiteral("</a>");
    const QString footer = Tr("Poiščite ") + QStringLiteral("<a href=\"")
                           + QString::fromStdString(sources_.SupportPage) + QStringLiteral("\">")
                           + Tr("Tehnično pomoč") + QStringLiteral("</a>.");
    if (showError_)
        showError_(Tr("Nadgrajevanje"), body, footer);
}

bool TWebUpdate::Run() {
    const QString failed = Tr("Nadgradnja ni uspela! Poskusi ponovno in v primeru neuspeha "
                              "pokliči tehnično podporo.");
    const auto package = temp_ / settings_.UpdatePackage;
    std::error_code error;
    // A missing old package is no error; one that cannot be removed stops the update before
    // anything is downloaded.
    std::filesystem::remove(package, error);
    if (error) {
        ShowFailure(failed + QStringLiteral("\n\r\n\r")
                        + Tr("Namestitvene datoteke ni bilo moč brisati"),
                    false);
        return false;
    }
    // Without a checksum or an installer no update is attempted.
    if (settings_.UpdateSha256.empty() || settings_.InstallCommand.empty()) {
        LogMessage(4, "(WebUpdate) No checksum or install command configured: update refused");
        ShowFailure(failed, true);
        return false;
    }
    std::string why;
    if (!TVerifiedDownload::Download("http://" + sources_.UpdateUrl + settings_.UpdatePackage,
                                     package, settings_.UpdateSha256, why)) {
        LogMessage(4, "(WebUpdate) " + why);
        ShowFailure(failed, true);
        return false;
    }
    // The package path is the only argument passed; true means the installer started, not that it
    // finished.
    if (!start_(QString::fromStdString(settings_.InstallCommand),
                {QString::fromStdString(package.string())})) {
        ShowFailure(failed, true);
        return false;
    }
    return true;
}

bool TWebUpdate::RunRemoteSupport() {
    return RemoteSupport() == TRemoteHelpResult::Started;
}

TRemoteHelpResult TWebUpdate::RemoteSupport() {
    if (settings_.RemoteSupportSha256.empty()) {
        LogMessage(4, "(RemoteHelp) No checksum configured for the remote-support program");
        return TRemoteHelpResult::NotConfigured;
    }
    std::error_code error;
    std::filesystem::path program;
    // A configured local program is never downloaded; it must already exist as a regular file.
    if (!settings_.RemoteSupportProgram.empty()) {
        program = settings_.RemoteSupportProgram;
        if (!std::filesystem::is_regular_file(program, error)) {
            LogMessage(4, "(RemoteHelp) " + program.string() + " is not there");
            return TRemoteHelpResult::NotAvailable;
        }
    } else {
        if (sources_.RemoteSupportUrl.empty()) {
            LogMessage(4, "(RemoteHelp) No address of the remote-support program");
            return TRemoteHelpResult::NotConfigured;
        }
        // A copy already in the temp folder is reused without downloading; the hash check below
        // decides whether it may run.
        program = temp_ / LastSegment(sources_.RemoteSupportUrl);
        if (!std::filesystem::exists(program, error)) {
            std::string why;
            if (!TVerifiedDownload::Download("http://" + sources_.RemoteSupportUrl, program,
                                             settings_.RemoteSupportSha256, why)) {
                LogMessage(4, "(RemoteHelp) " + why);
                // Tells a checksum failure from others by the wording Download puts in its error
                // text.
                return why.find("checksum mismatch") != std::string::npos
                           ? TRemoteHelpResult::ChecksumMismatch
                           : TRemoteHelpResult::NotAvailable;
            }
        }
        // Adds the owner's execute bit, which the download does not set; a failure here is
        // ignored.
        std::filesystem::permissions(program, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add, error);
    }
    // Checked right before it starts: anyone may have replaced the file since.
    if (TVerifiedDownload::Sha256OfFile(program) != Lower(settings_.RemoteSupportSha256)) {
        LogMessage(4, "(RemoteHelp) checksum mismatch for " + program.filename().string());
        return TRemoteHelpResult::ChecksumMismatch;
    }
    // Started only when the start callback reports success; otherwise NotStarted.
    return start_(QString::fromStdString(program.string()), {}) ? TRemoteHelpResult::Started
                                                                : TRemoteHelpResult::NotStarted;
}

} // namespace vesk
