/*
 * Parses one typed item, PRODUCT:QTY[:PRICE[:DISCOUNT]], into a TItemArg. The text is split on
 * every colon into two to four parts. The product id must be a whole number from 1 to the int
 * maximum, and the quantity and price must stay within fixed limits. The discount must be a
 * percent from 0 to 100.
 */
#include "veskctl/commands/TItemArgs.h"

#include "data/QueryValues.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace vesk::admin {
namespace {

// Beyond these a typing slip, not a sale: the totals of a document must stay far inside
// what a money amount holds.
constexpr double kMaxQuantity = 100000;
constexpr double kMaxPrice = 10000000;

// Plain decimal notation only ("12", "-1.5"): from_chars alone would also take "nan",
// "inf" and "1e15".
bool IsDecimalText(std::string_view text) {
    // One leading sign is allowed, then only digits and at most one point; "-" or "." alone fail
    // because no digit was counted.
    std::size_t at = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (text[at] >= '0' && text[at] <= '9')
            ++digits;
        else if (text[at] == '.' && !point)
            point = true;
        else
            return false;
    }
    // At most 15 digits keeps every accepted text within the decimal digits a double holds
    // exactly.
    return digits > 0 && digits <= 15;
}

bool ParseNumber(const std::string& text, double& value) {
    if (!IsDecimalText(text))
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

} // namespace

std::optional<TItemArg> ParseItem(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 4) {
        return std::nullopt;
    }
    TItemArg item;
    double id = 0;
    // The id is range-checked as a double before the cast, so the cast cannot overflow, and "1.5"
    // is rejected because it differs from its truncation.
    if (!ParseNumber(parts[0], id) || id < 1 || id > std::numeric_limits<int>::max()
        || id != static_cast<int>(id) || !ParseNumber(parts[1], item.Qty)
        || std::fabs(item.Qty) > kMaxQuantity) {
        return std::nullopt;
    }
    item.ProductId = static_cast<int>(id);
    // An empty PRICE, as in "12:2::10", leaves Price unset so the product's price applies.
    if (parts.size() >= 3 && !parts[2].empty()) {
        double price = 0;
        if (!ParseNumber(parts[2], price) || std::fabs(price) > kMaxPrice)
            return std::nullopt;
        // The text passed the range check above and must also parse as Money; for example
        // "12:2:9.99:10" gives product 12, quantity 2, price 9.99 and discount 10.
        item.Price = ParseMoneyText(parts[2]);
        if (!item.Price) {
            return std::nullopt;
        }
    }
    if (parts.size() == 4
        && (!ParseNumber(parts[3], item.Discount) || item.Discount < 0 || item.Discount > 100)) {
        return std::nullopt;
    }
    return item;
}

} // namespace vesk::admin
