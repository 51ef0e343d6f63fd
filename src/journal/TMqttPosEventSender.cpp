/*
 * Passes the journal's change announcement straight to the MQTT manager and returns whether it
 * succeeded.
 */
#include "journal/TMqttPosEventSender.h"

#include "messaging/TMqttManager.h"

namespace vesk {

bool TMqttPosEventSender::SendPosEvent(const std::string& userRealName) {
    return mqtt_.SendPosEvent(userRealName);
}

} // namespace vesk
