#pragma once

#include "data/TConnectionParams.h"

#include <string>

namespace vesk::test {

/// The private MariaDB and Mosquitto that tools/test starts. Their addresses come from the
/// environment (VESK_TEST_DB_*, VESK_TEST_MQTT_*), which tools/test fills from
/// `tools/devstack env`; a test run without them fails with a message saying so.
class TestServer {
public:
    /// Server address and account, no database chosen.
    [[nodiscard]] static TConnectionParams Database();
    [[nodiscard]] static std::string MqttHost();
    [[nodiscard]] static int MqttPort();
    /// The source tree's root (for db/ and test data files).
    [[nodiscard]] static std::string SourceRoot();
};

} // namespace vesk::test
