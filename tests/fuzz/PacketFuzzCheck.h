#pragma once

// What must hold for any input to the packet reader and the comma-text reader. Shared by
// the libFuzzer target and the plain robustness test of the default run.

#include "messaging/TCommaText.h"
#include "messaging/TXmlPacket.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk::fuzz {

/// Empty when every property holds, else what broke.
inline std::string CheckPacketInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // A list read from anything is written and read back unchanged.
    const auto items = TCommaText::Split(input);
    if (TCommaText::Split(TCommaText::Join(items)) != items)
        return "comma text did not survive a round trip";

    // A packet we accepted is one we can send again and read back unchanged.
    const auto packet = TXmlPacket::Parse(input);
    if (!packet)
        return {};
    const auto again = TXmlPacket::Parse(packet->ToString());
    if (!again)
        return "an accepted packet was refused after writing it again";
    if (again->Sender != packet->Sender || again->Target != packet->Target
        || again->Command != packet->Command || again->Params != packet->Params)
        return "an accepted packet changed after writing it again";
    return {};
}

} // namespace vesk::fuzz
