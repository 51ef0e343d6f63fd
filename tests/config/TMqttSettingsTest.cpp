/*
 * Tests how the broker settings load from and save to the variable store. A missing or bad host or
 * port falls back to DefaultHost and 1883, and TLS and the trusted senders come from their own
 * keys. A save writes its four keys in the documented order, even after one of the writes fails.
 */
#include "config/TMqttSettings.h"

#include "DocumentedVariableOrder.h"
#include "TMemoryVariableStore.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(TMqttSettingsTest, LoadRulesAndTheConfiguredBroker) {
    struct TCase {
        const char* Host;
        const char* Port;
        const char* ExpectedHost;
        unsigned ExpectedPort;
    };
    // A port that is not a number, is 0 or exceeds 65535 leaves 1883. A missing or empty host
    // takes DefaultHost, which the test sets before loading.
    const TCase cases[] = {
        {nullptr, nullptr, "broker.build.example", 1883},
        {"", "", "broker.build.example", 1883},
        {"10.0.0.5", "18840", "10.0.0.5", 18840},
        {"mqtt.local", "port", "mqtt.local", 1883},
        {"mqtt.local", "0", "mqtt.local", 1883},
        {"mqtt.local", "70000", "mqtt.local", 1883},
    };
    for (const auto& c : cases) {
        test::TMemoryVariableStore store;
        if (c.Host)
            store.Set("MQTT_HOST", c.Host);
        if (c.Port)
            store.Set("MQTT_PORT", c.Port);
        store.Set("MQTT_USERNAME", "till");
        store.Set("MQTT_PASSWORD", "mqtt-secret");
        TMqttSettings settings;
        settings.DefaultHost = "broker.build.example";
        settings.LoadDb(store);
        EXPECT_EQ(settings.Host, c.ExpectedHost) << (c.Host ? c.Host : "<missing>");
        EXPECT_EQ(settings.Port, c.ExpectedPort) << (c.Port ? c.Port : "<missing>");
        EXPECT_EQ(settings.Username, "till");
        EXPECT_EQ(settings.Password, "mqtt-secret");
        // Every load reads the four connection keys and then the security keys, whichever of them
        // are present.
        auto reads = test::kMqttKeys;
        reads.insert(reads.end(), test::kMqttSecurityKeys.begin(), test::kMqttSecurityKeys.end());
        EXPECT_EQ(store.Names('R'), reads);
    }
}

// The broker's TLS and the senders allowed to steer the till come from the variables the
// administrator sets; without them TLS is off and nobody is trusted.
TEST(TMqttSettingsTest, TlsAndTrustedSendersAreLoaded) {
    struct TCase {
        const char* UseTls;
        const char* Senders;
        bool ExpectedTls;
        std::vector<std::string> ExpectedSenders;
    };
    // TLS turns on only for exactly "1", not for "true". The sender list is split on commas, each
    // entry is trimmed, and empty entries are dropped.
    const TCase cases[] = {
        {nullptr, nullptr, false, {}},
        {"0", "", false, {}},
        {"true", "BACKOFFICE-1", false, {"BACKOFFICE-1"}},
        {"1", "BACKOFFICE-1, MANAGER-7 ,,  ", true, {"BACKOFFICE-1", "MANAGER-7"}},
        {"1", " , ", true, {}},
    };
    for (const auto& c : cases) {
        test::TMemoryVariableStore store;
        if (c.UseTls)
            store.Set("MQTT_USE_TLS", c.UseTls);
        if (c.Senders)
            store.Set("MQTT_TRUSTED_SENDERS", c.Senders);
        // The spaces around this path must be trimmed, as the TlsCaFile check expects.
        store.Set("MQTT_TLS_CA_FILE", " /etc/veskpos/mqtt/ca.crt ");
        store.Set("MQTT_TLS_CERT_FILE", "/etc/veskpos/mqtt/till.crt");
        store.Set("MQTT_TLS_KEY_FILE", "/etc/veskpos/mqtt/till.key");
        TMqttSettings settings;
        // This stale entry proves that a load replaces the list instead of appending to it.
        settings.TrustedSenders = {"left over from an earlier load"};
        settings.LoadDb(store);
        const std::string label = std::string(c.UseTls ? c.UseTls : "<missing>") + " / "
                                  + (c.Senders ? c.Senders : "<missing>");
        EXPECT_EQ(settings.UseTls, c.ExpectedTls) << label;
        EXPECT_EQ(settings.TrustedSenders, c.ExpectedSenders) << label;
        EXPECT_EQ(settings.TlsCaFile, "/etc/veskpos/mqtt/ca.crt");
        EXPECT_EQ(settings.TlsCertFile, "/etc/veskpos/mqtt/till.crt");
        EXPECT_EQ(settings.TlsKeyFile, "/etc/veskpos/mqtt/till.key");
    }
}

TEST(TMqttSettingsTest, SaveWritesTheFourKeysInOrder) {
    TMqttSettings settings;
    settings.Host = "mqtt.local";
    settings.Port = 18840;
    settings.Username = "till";
    settings.Password = "mqtt-secret";
    test::TMemoryVariableStore store;
    ASSERT_TRUE(settings.SaveDb(store));
    EXPECT_EQ(store.Names('W'), test::kMqttKeys);
    EXPECT_EQ(store.Value("MQTT_PORT"), "18840");
    EXPECT_EQ(store.Value("MQTT_PASSWORD"), "mqtt-secret");

    // With the host write failing, SaveDb returns false but still attempts all four writes in the
    // same order.
    store.FailWritesOf("MQTT_HOST");
    store.ClearAccesses();
    EXPECT_FALSE(settings.SaveDb(store));
    EXPECT_EQ(store.Names('W'), test::kMqttKeys) << "the rest is still written";
}

} // namespace
} // namespace vesk
