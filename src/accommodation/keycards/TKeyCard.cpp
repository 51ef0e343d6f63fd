/*
 * Formats a key card for display and logs: its reader ids joined into one text, and its code
 * masked.
 */
#include "accommodation/keycards/TKeyCard.h"

namespace vesk {

std::string TKeyCard::Readers() const {
    std::string text;
    for (const auto& access : AccessList)
        text += (text.empty() ? "" : "/") + std::to_string(access.ReaderId);
    return text;
}

std::string TKeyCard::Masked(std::string_view key) {
    if (key.size() < 8)
        return "****";
    return "****" + std::string(key.substr(key.size() - 2));
}

} // namespace vesk
