#pragma once

#include "data/Money.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

/// Text forms of `Money`. Kept apart from the type so the amount carries no locale state:
/// SQL and log lines use a decimal point, what the operator sees uses the Slovenian form.
class TMoneyFormatter {
public:
    /// "1234.56": point, no grouping, exactly `decimals` places (0..4), ties to even.
    [[nodiscard]] static std::string ToSql(Money amount, int decimals = 2);

    /// The shortest exact form with a point: "12.5", "100", "-0.0001".
    [[nodiscard]] static std::string ToPlain(Money amount);

    /// "1.234,56": decimal comma, a point between thousands, exactly `decimals` places
    /// (0..4), ties to even.
    [[nodiscard]] static std::string ToOperator(Money amount, int decimals = 2);

    /// Reads "1234.5678", "-0.5", "+3" or "1234,56" exactly, without passing through a
    /// double. Blanks around the number are allowed; more than four decimals, grouping
    /// characters, other characters or an amount beyond the range give nullopt.
    [[nodiscard]] static std::optional<Money> Parse(std::string_view text);
};

} // namespace vesk
