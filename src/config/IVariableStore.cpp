#include "config/IVariableStore.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vesk {

bool IsSecretVariable(std::string_view name) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Covers SVC_PASS, MQTT_PASSWORD, ERACUN_PASS, ETURIZEM_PASSWORD, HOSTEL_SMOOBU_SECRET and
    // whatever API key or token a later variable adds. A harmless name that matches (say
    // USE_KEYBOARD) only loses its value in the log.
    for (const char* marker : {"PASS", "SECRET", "KEY", "TOKEN"})
        if (upper.find(marker) != std::string::npos)
            return true;
    return false;
}

} // namespace vesk
