#pragma once

// Values the build is configured with (CMake cache variables VESK_MAKER_DB_HOST,
// VESK_MAKER_WEB_HOST, VESK_MAKER_BROKER_HOST, VESK_SUPPORT_CONTACT, VESK_SUPPLIER_TAX_NUMBER,
// VESK_SUPPLIER_NAME, VESK_SUPPLIER_ADDRESS). They only seed the defaults of settings fields;
// the code reads the fields. No passwords or keys are configured this way.

#include "config/TSoftwareSupplier.h"

#include <string>

namespace vesk {

struct TBuildConfig {
    std::string DatabaseHost;   ///< default of the INI "Address": the maker's database host
    std::string WebHost;        ///< the maker's web host behind the service URLs
    std::string BrokerHost;     ///< the broker used when MQTT_HOST is empty
    std::string SupportContact; ///< the remote-support contact handle
    TSoftwareSupplier Supplier;

    /// The values this build was configured with.
    [[nodiscard]] static TBuildConfig FromBuild();
};

} // namespace vesk
