#pragma once

#include <string>

namespace vesk {

/// One entry of "Tools.ini": a program, document or web address a tile of the custom-tools
/// pop-up opens.
struct TToolDefinition {
    std::string Description = "(nedef.)"; ///< the tile's caption
    std::string Execute;                  ///< what is opened; empty leaves the tile disabled
    std::string Params;                   ///< arguments with "%user%", "%admin%", "%group%"
    bool Hidden = false;                  ///< start without taking the screen

    bool operator==(const TToolDefinition&) const = default;
};

} // namespace vesk
