#pragma once

#include "data/TFieldType.h"

#include <string>

namespace vesk {

/// Name and type of one dataset column. Names are matched without regard to letter case,
/// as the database reports its column names in upper case and code spells them either way.
struct TDatasetColumn {
    std::string Name;
    TFieldType Type = TFieldType::Text;
};

} // namespace vesk
