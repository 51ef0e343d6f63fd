#pragma once

#include "accommodation/keycards/TKey.h"

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

/// A key card: its code and the readers it opens.
class TKeyCard {
public:
    std::string Key;
    std::vector<TKey> AccessList;

    /// The reader id of every access entry, in list order, joined with "/".
    [[nodiscard]] std::string Readers() const;
    /// The code as the log may show it: the last two characters of a code of eight or
    /// more, nothing of a shorter one. A card code opens doors.
    [[nodiscard]] static std::string Masked(std::string_view key);
};

} // namespace vesk
