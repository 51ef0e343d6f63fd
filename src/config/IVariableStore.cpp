#include "config/IVariableStore.h"

#include <array>

namespace vesk {

bool IsSecretVariable(std::string_view name) {
    static constexpr std::array<std::string_view, 5> kSecrets = {
        "SVC_PASS", "MQTT_PASSWORD", "ERACUN_PASS", "ETURIZEM_PASSWORD", "HOSTEL_SMOOBU_SECRET"};
    for (const auto secret : kSecrets) {
        if (secret.size() != name.size())
            continue;
        bool equal = true;
        for (std::size_t i = 0; i < name.size() && equal; ++i) {
            const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
            equal = upper(name[i]) == secret[i];
        }
        if (equal)
            return true;
    }
    return false;
}

} // namespace vesk
