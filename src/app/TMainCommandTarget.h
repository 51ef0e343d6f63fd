#pragma once
// What the till does for the commands of other workstations, on behalf of the main form.

#include "messaging/IMqttCommandTarget.h"
#include "pos/TfrmMessage.h"

#include <QPointer>

#include <functional>

class QWidget;

namespace vesk {

class TAppContext;

class TMainCommandTarget final : public IMqttCommandTarget {
public:
    /// `context` and `owner` are not owned. `startRemoteHelp` runs the checked remote-support
    /// program.
    TMainCommandTarget(TAppContext& context, QWidget* owner, std::function<void()> startRemoteHelp);

    void ShowOperatorMessage(const std::string& text) override;
    void ShowInformation(const std::string& text) override;
    [[nodiscard]] bool FetchResource(const std::string& fileName,
                                     const std::filesystem::path& folder) override;
    [[nodiscard]] bool StoreResource(const std::filesystem::path& file) override;
    [[nodiscard]] bool DownloadReport(const std::string& fileName,
                                      const std::filesystem::path& folder) override;
    void SetLogo(const std::filesystem::path& file) override;
    void FlushCache(const std::string& codeList) override;
    void UpdateFiscalSettings(const std::string& settingsText) override;
    [[nodiscard]] bool ConfirmRemoteHelp(const std::string& requester) override;
    void StartRemoteHelp() override;
    [[nodiscard]] TMqttStationInfo StationInfo() override;
    void RaiseRfidCommand(const TXmlPacket& packet) override;

    /// Subscribers of ENUM_DISPLAYS_ANS (the settings screen while it is open).
    std::function<void(const TXmlPacket&)> OnRfidCommand;

private:
    TAppContext& context_;
    QWidget* owner_;
    std::function<void()> startRemoteHelp_;
    /// The operator message on screen, if any (it frees itself when it closes).
    QPointer<TfrmMessage> operatorMessage_;
};

} // namespace vesk
