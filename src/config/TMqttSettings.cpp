#include "config/TMqttSettings.h"

#include "config/TVariableRules.h"

namespace vesk {

void TMqttSettings::LoadDb(IVariableStore& store) {
    TVariableRules vars(store);
    Host = vars.Text("MQTT_HOST");
    if (Host.empty())
        Host = DefaultHost;
    const int port = vars.Int("MQTT_PORT", static_cast<int>(kDefaultPort));
    Port = port > 0 && port <= 65535 ? static_cast<unsigned>(port) : kDefaultPort;
    Username = vars.Text("MQTT_USERNAME");
    Password = vars.Text("MQTT_PASSWORD");
}

bool TMqttSettings::SaveDb(IVariableStore& store) const {
    TVariableRules vars(store);
    vars.WriteText("MQTT_HOST", Host);
    vars.WriteInt("MQTT_PORT", Port);
    vars.WriteText("MQTT_USERNAME", Username);
    vars.WriteText("MQTT_PASSWORD", Password);
    return !vars.Failed();
}

} // namespace vesk
