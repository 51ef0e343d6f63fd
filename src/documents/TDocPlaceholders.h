#pragma once

#include "data/TDateTime.h"

#include <array>
#include <string>

namespace vesk {

class TDocument;

/// Replaces the date and number placeholders ("[LETO]", "[DOKUMENT_MESEC]", "[DOC_UNIQ]" ...)
/// that item texts of printed documents may hold. Placeholders match in any letter case.
class TDocPlaceholders {
public:
    /// Full month names, January first, as the till's locale writes them.
    using TMonthNames = std::array<std::string, 12>;
    static const TMonthNames& SlovenianMonthNames();

    [[nodiscard]] static std::string Replace(const std::string& text, const TDocument& document,
                                             TDateTime now, const TMonthNames& monthNames);
};

} // namespace vesk
