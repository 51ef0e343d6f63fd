/*
 * Builds a text fingerprint of an order from its status, its row count and, for each row, product,
 * quantity, retail sum with tax, description, serial number and lot date, each value
 * length-prefixed.
 */
#include "sale/TOrderVersion.h"

#include "documents/TDocument.h"

#include <chrono>
#include <cmath>

namespace vesk {
namespace {

void Append(std::string& text, const std::string& value) {
    // Length first, so no value can pass for two.
    text += std::to_string(value.size());
    text += ':';
    text += value;
    text += ';';
}

std::string StoredQty(double qty) {
    // Four decimals as an integer: 1.23456 gives 12346, so differences below the fourth decimal
    // vanish.
    return std::to_string(std::llround(qty * 10000.0));
}

std::string StoredTime(TDateTime moment) {
    if (moment.IsZero())
        return "0";
    return std::to_string(moment.ToLocalSeconds().time_since_epoch().count());
}

} // namespace

std::string TOrderVersion::Of(const TDocument& order) {
    std::string text;
    Append(text, std::to_string(order.Status));
    Append(text, std::to_string(order.ItemCount()));
    for (const auto& item : order.Specification()) {
        Append(text, std::to_string(item->ProductId));
        Append(text, StoredQty(item->Qty));
        Append(text, std::to_string(item->SumRetailWithTax.Raw()));
        Append(text, item->Description);
        Append(text, item->SerialNumber);
        Append(text, StoredTime(item->LotDate1));
    }
    return text;
}

} // namespace vesk
