#pragma once

#include "data/TDateTime.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vesk {

/// One permission of a key card: a reader of a property, for a period, with roles.
struct TKey {
    int HostelId = 0;
    int ReaderId = 0;
    TDateTime ValidFrom;
    TDateTime ValidTo;
    std::vector<std::string> Roles;
    std::string Notes;

    /// The card of the cleaning staff.
    [[nodiscard]] bool IsForCleaned() const {
        return std::find(Roles.begin(), Roles.end(), "CLEANED") != Roles.end();
    }
};

} // namespace vesk
