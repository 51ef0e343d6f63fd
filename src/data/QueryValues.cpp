/*
 * Converts amounts and date-times between program values and query parameters or result columns.
 * Amounts travel as four-place decimal text and are read back exactly by ParseMoneyText, with a
 * double conversion only as MoneyOf's last resort. Date-times go through the SqlText helpers: the
 * empty date becomes NULL on the way in, and NULL or an all-zero date becomes the empty date on
 * the way out.
 */
#include "data/QueryValues.h"

#include "data/SqlText.h"
#include "data/TQuery.h"

#include <cstdlib>

namespace vesk {

void BindDateTime(TQuery& query, std::string_view name, TDateTime value) {
    if (value.IsZero()) {
        query.SetParamNull(name);
        return;
    }
    query.SetParam(name, SqlDateTime(value.ToLocalSeconds()));
}

std::string MoneyText(Money value) {
    const auto raw = value.Raw();
    // Negating raw directly would overflow for the most negative value, so it is shifted by one
    // first; raw -123400 gives magnitude 123400 and then "-12.3400".
    const std::uint64_t magnitude =
        raw < 0 ? static_cast<std::uint64_t>(-(raw + 1)) + 1 : static_cast<std::uint64_t>(raw);
    auto fraction = std::to_string(magnitude % 10000);
    // Left-pads the remainder to four digits: a remainder of 5 becomes "0005", so raw 5 reads
    // "0.0005".
    fraction.insert(0, 4 - fraction.size(), '0');
    return (raw < 0 ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction;
}

void BindMoney(TQuery& query, std::string_view name, Money value) {
    query.SetParam(name, MoneyText(value));
}

void BindMoneyRounded(TQuery& query, std::string_view name, Money value, int decimals) {
    BindMoney(query, name, value.Round(decimals, RoundingMode::TiesToEven));
}

TDateTime DateTimeOf(const TQuery& query, std::string_view column) {
    const auto text = query.AsOptionalText(column);
    // A text starting with the all-zero date counts as no date, the same as NULL or empty text.
    if (!text || text->empty() || text->starts_with("0000-00-00")) {
        return {};
    }
    return TDateTime::FromLocalSeconds(ParseSqlDateTime(*text));
}

std::optional<Money> ParseMoneyText(std::string_view text) {
    bool negative = false;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    std::int64_t units = 0;
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool anyDigit = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // More whole units than an amount can hold is no amount (and must not overflow).
        if (units > Money::Max().Raw() / 10000 / 10) {
            return std::nullopt;
        }
        units = units * 10 + (text[at] - '0');
        anyDigit = true;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            anyDigit = true;
            // Only four fraction digits count; later digits must still be digits but are dropped,
            // so "1.23456" parses as 1.2345.
            if (fractionDigits < 4) {
                fraction = fraction * 10 + (text[at] - '0');
                ++fractionDigits;
            }
        }
    }
    if (!anyDigit || at != text.size()) {
        return std::nullopt;
    }
    // Scales the fraction to ten-thousandths: "0.5" gives 5 and then 5000.
    for (; fractionDigits < 4; ++fractionDigits) {
        fraction *= 10;
    }
    const Money amount(units, fraction);
    return negative ? -amount : amount;
}

Money MoneyOf(const TQuery& query, std::string_view column) {
    const auto text = query.AsDecimalText(column);
    if (!text) {
        return {};
    }
    if (auto exact = ParseMoneyText(*text)) {
        return *exact;
    }
    return Money::FromDouble(std::strtod(text->c_str(), nullptr));
}

} // namespace vesk
