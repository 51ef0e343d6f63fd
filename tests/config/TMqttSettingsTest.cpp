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
        EXPECT_EQ(store.Names('R'), test::kMqttKeys);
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

    store.FailWritesOf("MQTT_HOST");
    store.ClearAccesses();
    EXPECT_FALSE(settings.SaveDb(store));
    EXPECT_EQ(store.Names('W'), test::kMqttKeys) << "the rest is still written";
}

} // namespace
} // namespace vesk
