#pragma once

#include "sale/ISettingsServices.h"

#include <functional>
#include <string>
#include <vector>

namespace vesk {

class TMqttManager;
class TPrintManager;
class TTableManager;
class TXmlPacket;

/// The settings screen's services over the till's managers.
class TSettingsServices : public ISettingsServices {
public:
    using TPacketListener = std::function<void(const TXmlPacket& packet)>;

    /// What it works with; none is owned. `Mqtt` may be null (no display discovery).
    struct TParts {
        TTableManager* Tables = nullptr;
        TPrintManager* Print = nullptr;
        TMqttManager* Mqtt = nullptr;
        /// Installs (or with an empty one removes) the receiver of the displays' answers
        /// (ENUM_DISPLAYS_ANS) that the packet handler hands on.
        std::function<void(TPacketListener)> ListenForDisplays;
        /// The installed printers.
        std::function<std::vector<std::string>()> Printers;
        /// Writes the INI file, then the database settings.
        std::function<bool()> SaveSettings;
        /// Writes the INI file.
        std::function<bool()> SaveLocalSettings;
    };

    explicit TSettingsServices(TParts parts);
    ~TSettingsServices() override;

    [[nodiscard]] std::vector<TSettingsChoice> Templates(int docTypeId) override;
    [[nodiscard]] std::vector<TSettingsChoice> DocumentTypes() override;
    [[nodiscard]] std::vector<std::string> Printers() override;
    [[nodiscard]] bool SaveSettings() override;
    [[nodiscard]] bool SaveLocalSettings() override;
    [[nodiscard]] bool SetVariable(const std::string& name, const std::string& value) override;
    [[nodiscard]] bool RequestDisplays(const std::string& displayName,
                                       TDisplayFound found) override;
    void EndDisplayRequest() override;

private:
    TParts parts_;
    bool listening_ = false;
};

} // namespace vesk
