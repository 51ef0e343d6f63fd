#pragma once

// Conditions of the program's lists (documents, products, partners) in a form that cannot
// change the statement: every list names the columns it may be narrowed by, a condition on
// any other column is refused, and values are always bound as parameters.

#include "data/TDateTime.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vesk {

enum class TListCompare {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Contains, ///< holds the text (its "%" and "_" too); on a whole-number column compared whole
    Like,     ///< LIKE value, with the caller's own wildcards
    In,       ///< one of the values; no values matches nothing
    NotEmpty, ///< neither NULL nor empty text; takes no value
};

/// A bound value; the empty date binds NULL.
using TListValue = std::variant<std::int64_t, double, std::string, TDateTime>;

/// `Column Compare Values[0]` (`In` takes every value). A comparison without a value tests
/// for NULL.
struct TListCondition {
    TListCondition(std::string column, TListCompare compare, TListValue value)
        : Column(std::move(column))
        , Compare(compare)
        , Values{std::move(value)} {}
    TListCondition(std::string column, TListCompare compare, std::vector<TListValue> values = {})
        : Column(std::move(column))
        , Compare(compare)
        , Values(std::move(values)) {}

    std::string Column;
    TListCompare Compare = TListCompare::Equal;
    std::vector<TListValue> Values;
};

/// Conditions joined by "and".
using TListConditions = std::vector<TListCondition>;

/// The columns one list may be narrowed by, spelled as the list's source spells them. A
/// name is found without regard to ASCII letter case.
class TListColumns {
public:
    TListColumns(std::initializer_list<std::string_view> names,
                 std::initializer_list<std::string_view> wholeNumbers = {});
    TListColumns(std::vector<std::string> names, std::vector<std::string> wholeNumbers);

    /// The column's own spelling; nullopt for a name not on the list.
    [[nodiscard]] std::optional<std::string> Find(std::string_view name) const;
    /// True for a column holding whole numbers (ids, counts), which `Contains` compares whole.
    [[nodiscard]] bool IsWholeNumber(std::string_view name) const;
    [[nodiscard]] const std::vector<std::string>& Names() const { return names_; }

private:
    std::vector<std::string> names_;
    std::vector<std::string> wholeNumbers_;
};

} // namespace vesk
