#pragma once

#include <string>

namespace vesk {

/// The first and last receipt of a day for one premises and device: their row ids, document
/// numbers and fiscal numbers. Every field 0 or empty when the day has none.
struct TDocMinMax {
    int DocMinId = 0;
    int DocMaxId = 0;
    std::string DocMinUniq;
    std::string DocMaxUniq;
    std::string DocMinFursUniq;
    std::string DocMaxFursUniq;
};

} // namespace vesk
