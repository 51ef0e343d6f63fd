/*
 * Converts a four-part version to and from dotted text.
 */
#include "config/TVersion.h"

#include "config/TVariableRules.h"

#include <array>

namespace vesk {

TVersion TVersion::Parse(std::string_view text) {
    std::array<std::int32_t, 4> parts{};
    for (auto& part : parts) {
        const auto dot = text.find('.');
        part = TVariableRules::ParseInt(text.substr(0, dot), 0);
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

std::string TVersion::ToString() const {
    return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Release) + "."
           + std::to_string(Build);
}

} // namespace vesk
