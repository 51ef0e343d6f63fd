#pragma once

// Small helpers with which data-access objects build SQL text, and the process-wide limit
// clause of list queries.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vesk {

/// Date-times are local wall-clock times. The day 1899-12-30 stands for "no date": a value on
/// it is a pure time of day, and its midnight is the empty value.
using TSqlDateTime = std::chrono::local_seconds;
inline constexpr std::chrono::local_days kZeroDay{std::chrono::year{1899} / 12 / 30};

/// Rows per page of the paging helper.
inline constexpr int kSqlPageSize = 500;

[[nodiscard]] std::string SqlDate(std::chrono::year_month_day date); ///< YYYY-MM-DD
[[nodiscard]] std::string SqlTime(std::chrono::seconds timeOfDay);   ///< HH:NN:SS
/// The date part unless the value lies on the zero day, then a blank and the time part
/// unless it is midnight: "2024-03-01", "12:00:00", "2024-03-01 14:07:09".
[[nodiscard]] std::string SqlDateTime(TSqlDateTime value);
/// The tolerant inverse of SqlDateTime: bad parts become 1 (date) or 0 (time), parts are
/// clamped into range, "14:07:09" alone is a time on the zero day.
[[nodiscard]] TSqlDateTime ParseSqlDateTime(std::string_view text);

/// Shortest general decimal form with "." whatever the locale (15 significant digits).
[[nodiscard]] std::string SqlFloat(double value);
/// A number in the current locale's format (its decimal separator), or `defaultValue`.
[[nodiscard]] double TextToFloatDef(std::string_view text, double defaultValue);
[[nodiscard]] std::string SqlBool(bool value); ///< "1" or "0"
[[nodiscard]] bool IsOne(std::string_view text);
[[nodiscard]] std::string PadNumber(std::int64_t value, int width);

/// Escapes a program-built value for a quoted literal: backslash, both quote characters and
/// the control bytes the server treats specially get a backslash. Values from outside input
/// are bound as parameters instead.
[[nodiscard]] std::string SqlEscape(std::string_view text);
[[nodiscard]] std::string DoubleQuoteToBacktick(std::string_view text);

enum class TSqlFieldType { Unknown, SmallInt, Integer, Word, Float, Date, Time, DateTime, String };
using TSqlValue = std::variant<std::monostate, std::int64_t, double, TSqlDateTime, std::string>;
/// A field value as SQL text by its type: NULL or an unknown type is empty, integers are
/// decimal, floats `SqlFloat`, dates and times `SqlDateTime`, anything else its plain text.
[[nodiscard]] std::string SqlValueText(TSqlFieldType type, const TSqlValue& value);

/// "first op second op third", prefixed with " Where " when `withWhere`; empty for no
/// conditions.
[[nodiscard]] std::string JoinConditions(bool withWhere, const std::vector<std::string>& conditions,
                                         std::string_view op);

/// The limit clause list queries append; " Limit 200" until set.
[[nodiscard]] std::string SqlLimitClause();
void SetSqlLimitClause(std::string clause);
/// Page 1, 2, ... of `kSqlPageSize` rows; 0 or less gives the current limit clause.
[[nodiscard]] std::string LimitClause(int page);

} // namespace vesk
