#pragma once

#include "data/TDateTime.h"

#include <string>
#include <vector>

namespace vesk {

/// A card reader at a door (`hostel_readers`), reached over MQTT through the reader service
/// or directly (telnet).
class TRfidReader {
public:
    int Id = 0;
    int HostelId = 0;
    int ResourceId = 0; ///< the room whose `READER_ID` is this reader, 0 when none
    std::string Title;
    std::string Description;
    std::string CustomParam;
    std::vector<std::string> Params; ///< roles and type words ("ENTRANCE", "RECEPTION", ...)
    std::string Ip;
    int Port = 0;
    bool Active = true;
    int Timeout = 1000;
    std::string AdminPass; ///< from the reader settings, never logged
    std::string DoorPass;  ///< from the reader settings, never logged
    std::vector<std::string> Keys;
    std::string Uniq; ///< hardware id the reader announces itself with
    TDateTime LastSeen;

    /// `Params` as comma text.
    [[nodiscard]] std::string ParamsText() const;
    [[nodiscard]] bool HasParam(const std::string& role) const;
    /// Reached directly rather than over MQTT: a port and an address other than "MQTT".
    [[nodiscard]] bool IsTelnet() const { return Port > 0 && !Ip.empty() && Ip != "MQTT"; }
    /// A copy of the identity, roles, codes, keys and hardware id.
    [[nodiscard]] TRfidReader Clone() const;
};

} // namespace vesk
