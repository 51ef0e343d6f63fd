#pragma once

#include "journal/IPosEventSender.h"

namespace vesk {

class TMqttManager;

/// Announces journal changes over the tills' MQTT channel.
class TMqttPosEventSender final : public IPosEventSender {
public:
    /// Not owned.
    explicit TMqttPosEventSender(TMqttManager& mqtt)
        : mqtt_(mqtt) {}
    [[nodiscard]] bool SendPosEvent(const std::string& userRealName) override;

private:
    TMqttManager& mqtt_;
};

} // namespace vesk
