#pragma once

// What the accommodation settings need to know of a document type: whether it is active and
// its property tokens ("HOSTEL" marks accommodation documents).

#include <string>

namespace vesk {

struct TDocTypeSummary {
    int Id = 0;
    bool IsActive = false;
    std::string Properties;
};

} // namespace vesk
