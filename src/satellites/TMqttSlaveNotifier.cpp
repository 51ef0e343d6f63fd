/*
 * Forwards satellite copy notices to the MQTT manager, with the id as text. Without a manager it
 * does nothing. A send the manager reports as failed is only logged at level 3.
 */
#include "satellites/TMqttSlaveNotifier.h"

#include "log/Log.h"
#include "messaging/TMqttManager.h"

namespace vesk {

void TMqttSlaveNotifier::SendSlaveCopyProduct(const std::string& satellite, int productId) {
    if (mqtt_ && !mqtt_->SendSlaveCopyProduct(satellite, std::to_string(productId)))
        LogMessage(3, "(CopyProduct) SLAVE_COPY_PRODUCT not sent to " + satellite);
}

void TMqttSlaveNotifier::SendSlaveCopyPartner(const std::string& satellite, int partnerId) {
    if (mqtt_ && !mqtt_->SendSlaveCopyPartner(satellite, std::to_string(partnerId)))
        LogMessage(3, "(CopyPartner) SLAVE_COPY_PARTNER not sent to " + satellite);
}

} // namespace vesk
