/*
 * Reads fields of the channel managers' JSON answers whatever JSON type each field arrives in, and
 * formats dates and JSON text to send back. Every field reader goes through FieldOf, so a missing
 * field or a value that is no object gives the reader's empty value instead of an exception.
 * Integer builds on Number, and Number and Amount read numbers sent as text through
 * ParseMoneyText.
 */
#include "accommodation/channels/TJsonValues.h"

#include "data/QueryValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace vesk {
namespace {

// A value that is no object, such as an array or null, gives null here, so find is only ever
// called on an object.
const nlohmann::json* FieldOf(const nlohmann::json& object, std::string_view field) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(std::string(field));
    return found == object.end() ? nullptr : &*found;
}

} // namespace

std::string TJsonValues::Text(const nlohmann::json& object, std::string_view field) {
    const auto* value = FieldOf(object, field);
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_boolean())
        return value->get<bool>() ? "true" : "false";
    // dump writes the number as JSON does: 12 gives "12" and 12.5 gives "12.5".
    if (value->is_number())
        return value->dump();
    return {};
}

double TJsonValues::Number(const nlohmann::json& object, std::string_view field) {
    const auto* value = FieldOf(object, field);
    if (!value)
        return 0;
    if (value->is_number())
        return value->get<double>();
    if (!value->is_string())
        return 0;
    // The decimal point whatever the machine's locale: strtod would follow it.
    const std::string text = value->get<std::string>();
    // "12.50" gives 12.5; a text ParseMoneyText cannot read gives 0.
    const auto amount = ParseMoneyText(text);
    if (amount)
        return amount->ToDouble();
    return 0;
}

int TJsonValues::Integer(const nlohmann::json& object, std::string_view field) {
    // A number beyond int cannot be converted (undefined behaviour): it is held at the limit.
    const double value = Number(object, field);
    // NaN has no place in the range clamp orders by, so it is taken as 0 first. Otherwise 3e9 is
    // held at 2147483647, and the cast cuts toward zero, so 2.9 gives 2.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

Money TJsonValues::Amount(const nlohmann::json& object, std::string_view field) {
    const auto* value = FieldOf(object, field);
    if (!value)
        return {};
    std::string text;
    if (value->is_string())
        text = value->get<std::string>();
    else if (value->is_number_integer())
        text = value->dump();
    else if (value->is_number())
        return Money::FromDouble(value->get<double>(), 4, RoundingMode::TiesToEven);
    else
        return {};
    return ParseMoneyText(text).value_or(Money());
}

TDateTime TJsonValues::DateTime(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // sscanf gives the count of fields it filled: a date alone gives 3 and leaves the time at
    // midnight, and a date with hh:nn gives 5 with the seconds at 0.
    const int parts = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &year, &month, &day,
                                  &hour, &minute, &second);
    // Fewer than 3 parts or any field out of range gives the empty TDateTime.
    if (parts < 3 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23
        || minute < 0 || minute > 59 || second < 0 || second > 59)
        return {};
    return TDateTime::FromDate(year, month, day, hour, minute, second);
}

std::string TJsonValues::DateText(TDateTime value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", value.Year(), value.Month(), value.Day());
    return text;
}

std::string TJsonValues::TimeText(TDateTime value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", value.Hour(), value.Minute());
    return text;
}

std::string TJsonValues::Dump(const nlohmann::json& value) {
    // Compact output with ensure_ascii on, so every character outside ASCII is escaped; invalid
    // UTF-8 is replaced instead of making dump throw.
    return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

} // namespace vesk
