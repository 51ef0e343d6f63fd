#pragma once

// Conversions between the program's values (amounts, date-times) and the query layer's bound
// values and result columns, shared by every data-access object.

#include "data/Money.h"
#include "data/TDateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

class TQuery;

/// Binds a date-time; the empty date becomes NULL rather than an invalid text.
void BindDateTime(TQuery& query, std::string_view name, TDateTime value);
/// Binds an amount as the exact decimal text of its four places (never through a double).
void BindMoney(TQuery& query, std::string_view name, Money value);
/// Binds an amount rounded round-even to `decimals` places.
void BindMoneyRounded(TQuery& query, std::string_view name, Money value, int decimals);

/// A date-time column of the current row; NULL gives the empty date.
[[nodiscard]] TDateTime DateTimeOf(const TQuery& query, std::string_view column);
/// A decimal column of the current row as an exact amount; NULL or text gives 0.
[[nodiscard]] Money MoneyOf(const TQuery& query, std::string_view column);
/// The decimal text of an amount with four places ("-12.3400").
[[nodiscard]] std::string MoneyText(Money value);
/// Parses a decimal text ("12.34", "-0.5") exactly; none for anything else.
[[nodiscard]] std::optional<Money> ParseMoneyText(std::string_view text);

} // namespace vesk
