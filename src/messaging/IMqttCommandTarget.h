#pragma once

// What the till does when a packet asks for it. The main form implements it; the command
// handler decides whether and with what, the target only acts.

#include "messaging/TMqttStationInfo.h"

#include <filesystem>
#include <string>

namespace vesk {

class TXmlPacket;

class IMqttCommandTarget {
public:
    virtual ~IMqttCommandTarget() = default;

    /// The operator message window (no close button, height 150, fades out after a second).
    /// Must not wait for the operator.
    virtual void ShowOperatorMessage(const std::string& text) = 0;
    /// An information box with the application title; `text` is the untranslated text.
    virtual void ShowInformation(const std::string& text) = 0;

    /// Writes the stored file `fileName` from the files table into `folder`. False when it
    /// is not stored or cannot be written.
    [[nodiscard]] virtual bool FetchResource(const std::string& fileName,
                                             const std::filesystem::path& folder) = 0;
    /// Stores `file` in the files table, replacing an older copy, and notifies the other
    /// workstations. False when it could not be stored.
    [[nodiscard]] virtual bool StoreResource(const std::filesystem::path& file) = 0;
    /// Downloads `fileName` from the reports address into `folder` without a progress window
    /// and without overwriting. False when the download failed.
    [[nodiscard]] virtual bool DownloadReport(const std::string& fileName,
                                              const std::filesystem::path& folder) = 0;
    /// Makes `file` the logo, saves the INI file and reloads the company data for printing.
    virtual void SetLogo(const std::filesystem::path& file) = 0;

    /// Removes every cached lookup list named `codeList`.
    virtual void FlushCache(const std::string& codeList) = 0;
    /// Reads the fiscal settings text into the fiscal settings and writes them to the back
    /// office's registry block.
    virtual void UpdateFiscalSettings(const std::string& settingsText) = 0;

    /// Asks the operator whether `requester` may start remote help now. True when agreed.
    [[nodiscard]] virtual bool ConfirmRemoteHelp(const std::string& requester) = 0;
    /// Starts remote help from the sale screen; the operator has already agreed.
    virtual void StartRemoteHelp() = 0;

    /// Database, user and program version for the management tool.
    [[nodiscard]] virtual TMqttStationInfo StationInfo() = 0;
    /// Hands ENUM_DISPLAYS_ANS to whoever listens (the settings screen collecting displays).
    virtual void RaiseRfidCommand(const TXmlPacket& packet) = 0;
};

} // namespace vesk
