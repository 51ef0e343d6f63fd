#pragma once

// What the till does with a packet addressed to it.

#include "messaging/IMqttCommandTarget.h"
#include "messaging/TXmlPacket.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class TMqttManager;

/// Decides and validates; the target acts. Runs on the user-interface thread, fed by
/// TMqttManager's packet handler with packets that already passed the sender and target
/// checks.
///
/// Commands that change what the till does are acted on only when the packet's sender is
/// in the trusted list (see TMqttSettings::TrustedSenders). File names in packets go
/// through TPeerFileName before any file is touched.
class TMqttCommandHandler {
public:
    using TClock = std::function<std::chrono::system_clock::time_point()>;

    struct TFolders {
        std::filesystem::path Reports;
        std::filesystem::path Resources;
    };

    /// `manager` and `target` are not owned and must outlive the handler.
    TMqttCommandHandler(TMqttManager& manager, IMqttCommandTarget& target, TFolders folders,
                        std::vector<std::string> trustedSenders, TClock clock = DefaultClock());

    void Handle(const TXmlPacket& packet, std::string_view payload);

    /// Copies `file` to "Backup" below the Resources folder as base name, "-", the date and
    /// time "YYYY-MM-DD HHNNSS" and the extension, overwriting an older copy. False when the
    /// file is missing or the copy failed.
    [[nodiscard]] bool BackupReportFile(const std::filesystem::path& file,
                                        std::filesystem::path* copy = nullptr);

    /// True for the commands only trusted senders may give.
    [[nodiscard]] static bool IsGuarded(TCommand command);

    /// The address a report template is downloaded from: `reportsAddress` (host and path,
    /// "https://" in front or no scheme) and the file name, over HTTPS only. Nullopt when
    /// the address has no host (an empty setting) or names another scheme.
    [[nodiscard]] static std::optional<std::string>
    ReportDownloadUrl(std::string_view reportsAddress, std::string_view fileName);

    /// The longest operator message shown, in characters, and the most lines; a longer
    /// one is cut and ends in "...".
    static constexpr std::size_t kMaxOperatorMessageChars = 500;
    static constexpr std::size_t kMaxOperatorMessageLines = 10;

private:
    [[nodiscard]] static TClock DefaultClock();
    [[nodiscard]] bool IsTrusted(const std::string& sender) const;

    void RefreshReport(const TXmlPacket& packet);
    void RefreshLogo(const TXmlPacket& packet);
    void DeleteFile(const TXmlPacket& packet);
    void UploadFile(const TXmlPacket& packet);
    void ResetReport(const TXmlPacket& packet);
    void ShowMessage(const TXmlPacket& packet);
    void FlushCache(const TXmlPacket& packet);
    void RemoteHelp(const TXmlPacket& packet);

    /// Backs up and deletes a report file; false (and the file kept) when the backup failed.
    bool BackupAndDelete(const std::filesystem::path& file, std::filesystem::path* copy = nullptr);

    TMqttManager& manager_;
    IMqttCommandTarget& target_;
    const TFolders folders_;
    const std::vector<std::string> trustedSenders_;
    const TClock clock_;
};

} // namespace vesk
