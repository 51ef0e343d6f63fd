/*
 * Looks up the column names of a list by linear scan, ignoring ASCII letter case, over the two
 * name lists given at construction.
 */
#include "data/TListCondition.h"

#include "platform/AsciiText.h"

namespace vesk {

TListColumns::TListColumns(std::initializer_list<std::string_view> names,
                           std::initializer_list<std::string_view> wholeNumbers)
    : names_(names.begin(), names.end())
    , wholeNumbers_(wholeNumbers.begin(), wholeNumbers.end()) {}

TListColumns::TListColumns(std::vector<std::string> names, std::vector<std::string> wholeNumbers)
    : names_(std::move(names))
    , wholeNumbers_(std::move(wholeNumbers)) {}

std::optional<std::string> TListColumns::Find(std::string_view name) const {
    for (const auto& column : names_) {
        // Returns the stored spelling rather than the caller's, so the statement uses the list's
        // own name; with repeated names the first match wins.
        if (SameNameIgnoringCase(column, name))
            return column;
    }
    return std::nullopt;
}

bool TListColumns::IsWholeNumber(std::string_view name) const {
    // Checked independently of names_, so a whole-number entry does not have to appear among the
    // allowed names.
    for (const auto& column : wholeNumbers_) {
        if (SameNameIgnoringCase(column, name))
            return true;
    }
    return false;
}

} // namespace vesk
