#pragma once
// The web update and the remote-support program: both are downloaded code, so each runs
// only after its configured SHA-256 checksum matched.

#include "app/TShellSettings.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <string>

namespace vesk {

/// How starting the remote-support program ended.
enum class TRemoteHelpResult {
    Started,
    NotConfigured,    ///< no checksum, or no program or address to take it from
    ChecksumMismatch, ///< the program is not the one configured: refused
    NotAvailable,     ///< the download or the program file failed
    NotStarted,       ///< verified, but it would not start
};

class TWebUpdate {
public:
    /// Tells the operator about a failure (title, text, footer with links).
    using TShowError =
        std::function<void(const QString& title, const QString& text, const QString& footer)>;
    /// Starts a program with arguments; false when it did not start.
    using TStart = std::function<bool(const QString& command, const QStringList& arguments)>;

    struct TSources {
        std::string UpdateUrl;        ///< without scheme: the update folder on the web host
        std::string RemoteSupportUrl; ///< without scheme: the remote-support program
        std::string SupportPage;      ///< link of the error dialogs
        std::string WebPages;         ///< link of the error dialogs
    };

    TWebUpdate(TShellSettings settings, TSources sources, std::filesystem::path tempFolder,
               TShowError showError, TStart start);

    /// Deletes an old package, downloads the new one, checks it and hands it to the install
    /// command. True when the installer was started (the caller then ends the program).
    [[nodiscard]] bool Run();
    /// Fetches the remote-support program unless it is there already, checks it and starts
    /// it. False (logged) when no checksum is configured or it does not match.
    [[nodiscard]] bool RunRemoteSupport();
    /// The same, saying why it did not start. With `RemoteSupportProgram` set that program
    /// is checked and started and nothing is downloaded.
    [[nodiscard]] TRemoteHelpResult RemoteSupport();

private:
    void ShowFailure(const QString& text, bool withWebPages);

    TShellSettings settings_;
    TSources sources_;
    std::filesystem::path temp_;
    TShowError showError_;
    TStart start_;
};

} // namespace vesk
