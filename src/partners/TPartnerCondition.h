#pragma once

#include <string>

namespace vesk {

/// One condition of a partner list: a column of `view_partners` compared with a value. The
/// column is checked against the view's known columns and the value is always bound, so a
/// caller can narrow a list without writing SQL.
struct TPartnerCondition {
    enum class TMatch {
        Equals,   ///< column = value
        Contains, ///< column LIKE %value%
        NotEmpty, ///< column is neither NULL nor empty; the value is not used
    };

    std::string Column;
    TMatch Match = TMatch::Equals;
    std::string Value;
};

/// The fixed orders a partner list may be sorted in.
enum class TPartnerOrder { ById, ByName };

} // namespace vesk
