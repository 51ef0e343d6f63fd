#pragma once

// Connection settings of the workstation's MQTT client.

#include <cstddef>
#include <string>
#include <vector>

namespace vesk {

class IVariableStore;

/// Where the broker is and who we are on it, loaded from the database variables MQTT_HOST,
/// MQTT_PORT, MQTT_USERNAME and MQTT_PASSWORD. The password is a secret: it is never logged.
struct TMqttSettings {
    static constexpr unsigned kDefaultPort = 1883;

    std::string Host;
    unsigned Port = kDefaultPort;
    std::string Username;
    std::string Password;
    /// Topics to subscribe to after every connect; the first is the default topic.
    std::vector<std::string> Subscriptions;

    /// The maker's broker, used when MQTT_HOST is empty; from the build.
    std::string DefaultHost;

    /// Client ids whose packets may change what the till does (fiscal settings, remote help,
    /// inventory mode, log-out, report file upload and delete, database switch). Anyone who
    /// can publish on the topic can write any sender, so broker accounts and ACLs stay the
    /// first line; this list keeps other programs on the topic from steering the till.
    std::vector<std::string> TrustedSenders;

    /// TLS to the broker, off by default. Without a CA file the system's CA folder is used.
    bool UseTls = false;
    std::string TlsCaFile;
    std::string TlsCertFile;
    std::string TlsKeyFile;

    /// Received packets larger than this are dropped unread: no packet of ours comes near
    /// it, and a peer must not make the till parse, log or show megabytes.
    std::size_t MaxPacketBytes = 1024 * 1024;

    /// Keep-alive interval and the bounds of the automatic reconnect's back-off, in seconds.
    int KeepAliveSeconds = 30;
    int ReconnectDelayMin = 2;
    int ReconnectDelayMax = 30;

    /// MQTT_HOST (empty gives DefaultHost), MQTT_PORT (1883 when not a port number),
    /// MQTT_USERNAME, MQTT_PASSWORD, in this order; then the broker security the
    /// administrator sets: MQTT_USE_TLS (on only for "1"), MQTT_TLS_CA_FILE,
    /// MQTT_TLS_CERT_FILE, MQTT_TLS_KEY_FILE and MQTT_TRUSTED_SENDERS (client ids separated
    /// by commas, blanks around them ignored).
    void LoadDb(IVariableStore& store);
    /// Writes the first four variables; false when a write failed (the others still run).
    [[nodiscard]] bool SaveDb(IVariableStore& store) const;
};

} // namespace vesk
