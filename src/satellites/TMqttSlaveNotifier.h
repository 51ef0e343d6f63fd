#pragma once

#include "satellites/ISlaveNotifier.h"

namespace vesk {

class TMqttManager;

/// Announces satellite copies as MQTT commands on the satellite's topic.
class TMqttSlaveNotifier final : public ISlaveNotifier {
public:
    /// `mqtt` is not owned; null sends nothing (no broker configured).
    explicit TMqttSlaveNotifier(TMqttManager* mqtt)
        : mqtt_(mqtt) {}
    void SendSlaveCopyProduct(const std::string& satellite, int productId) override;
    void SendSlaveCopyPartner(const std::string& satellite, int partnerId) override;

private:
    TMqttManager* mqtt_;
};

} // namespace vesk
