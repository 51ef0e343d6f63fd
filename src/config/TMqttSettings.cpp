/*
 * Fills the broker connection settings from the database variables through TVariableRules and
 * writes part of them back. LoadDb falls back to DefaultHost and the default port, so DefaultHost
 * must be set before it runs. SaveDb writes only host, port, user name and password, so the TLS
 * fields and TrustedSenders are never written here.
 */
#include "config/TMqttSettings.h"

#include "config/TVariableRules.h"
#include "platform/AsciiText.h"

namespace vesk {

void TMqttSettings::LoadDb(IVariableStore& store) {
    TVariableRules vars(store);
    Host = vars.Text("MQTT_HOST");
    if (Host.empty())
        Host = DefaultHost;
    const int port = vars.Int("MQTT_PORT", static_cast<int>(kDefaultPort));
    // Out-of-range values fall back to the default: 0, -1 or 70000 all give 1883.
    Port = port > 0 && port <= 65535 ? static_cast<unsigned>(port) : kDefaultPort;
    Username = vars.Text("MQTT_USERNAME");
    Password = vars.Text("MQTT_PASSWORD");
    UseTls = vars.IsOne("MQTT_USE_TLS");
    TlsCaFile = std::string(TrimBlanks(vars.Text("MQTT_TLS_CA_FILE")));
    TlsCertFile = std::string(TrimBlanks(vars.Text("MQTT_TLS_CERT_FILE")));
    TlsKeyFile = std::string(TrimBlanks(vars.Text("MQTT_TLS_KEY_FILE")));
    TrustedSenders.clear();
    const std::string senders = vars.Text("MQTT_TRUSTED_SENDERS");
    std::size_t start = 0;
    // Splits on commas and trims each piece. Empty pieces are dropped, so "a, b,,c" gives a, b and
    // c, and an empty variable gives an empty list.
    while (start <= senders.size()) {
        const auto comma = senders.find(',', start);
        const auto id = TrimBlanks(std::string_view(senders).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!id.empty())
            TrustedSenders.emplace_back(id);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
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
