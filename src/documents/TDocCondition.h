#pragma once

#include "data/TDateTime.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vesk {

/// Columns of the header lists a condition may test. Callers pick from this list instead
/// of writing SQL, so no text of theirs ever becomes part of a statement.
enum class TDocColumn {
    Id,
    BusinessYear,
    DocType,
    DocId,
    Status,
    PartnerId,
    Link,
    BankCall,
    DateEntry, // the document date
    DocDay,    // the document day (DOC_DATE_ENTRY)
    DateExpire,
    DocTime,
    UserEntry,
    PaymentId,
    Category,
    FursId,
    DocUniq,
    Properties,
    SumRetailTax,
};

enum class TDocCompare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Contains };

/// One condition of a header list: a whitelisted column, a comparison and a bound value.
struct TDocCondition {
    TDocColumn Column = TDocColumn::Id;
    TDocCompare Compare = TDocCompare::Equal;
    std::variant<std::int64_t, std::string, TDateTime> Value;

    /// The column's name in the header lists.
    [[nodiscard]] static const char* ColumnName(TDocColumn column);
};

using TDocConditions = std::vector<TDocCondition>;

} // namespace vesk
