#pragma once

#include <string>

namespace vesk {

/// What this workstation tells the management tool in MQTT_CONNECTED.
struct TMqttStationInfo {
    std::string Environment; ///< the database name
    std::string Username;    ///< the current user's login
    std::string AppName;     ///< the versions record's application name
    std::string AppVer;      ///< the program version, four parts
};

} // namespace vesk
