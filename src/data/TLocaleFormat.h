#pragma once

#include "data/TDateTime.h"

#include <string>

namespace vesk {

/// The Slovenian forms in which numbers and date-times are stored as text where the back
/// office expects "the locale format". Fixed here, so the machine's own locale never leaks
/// into shared data.
class TLocaleFormat {
public:
    /// The shortest text that reads back as the same float, with a decimal comma and no
    /// grouping: "12,5", "-0,1", "100".
    [[nodiscard]] static std::string FloatText(float value);
    /// The same for a double.
    [[nodiscard]] static std::string FloatText(double value);
    /// "dd.mm.yyyy hh:nn:ss".
    [[nodiscard]] static std::string DateTimeText(TDateTime value);
};

} // namespace vesk
