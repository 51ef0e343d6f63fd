#pragma once

// Reading the channel managers' answers: fields may come as text, number, true/false or
// null, whatever the documentation of the service says.

#include "data/Money.h"
#include "data/TDateTime.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace vesk {

class TJsonValues {
public:
    /// The field of `object` as text: a text as it is, a whole number without decimals,
    /// true/false as "true"/"false"; empty when missing or null.
    [[nodiscard]] static std::string Text(const nlohmann::json& object, std::string_view field);
    /// The field read as a number with a decimal point; 0 when missing or not a number.
    [[nodiscard]] static double Number(const nlohmann::json& object, std::string_view field);
    /// The same cut to a whole number; beyond the range of int, the nearest limit.
    [[nodiscard]] static int Integer(const nlohmann::json& object, std::string_view field);
    /// The field as an exact amount (a decimal text or number); 0 when it is none.
    [[nodiscard]] static Money Amount(const nlohmann::json& object, std::string_view field);
    /// "yyyy-mm-dd hh:nn:ss" (seconds or the time may be missing); the empty date when the
    /// text is no such date.
    [[nodiscard]] static TDateTime DateTime(const std::string& text);
    /// "yyyy-mm-dd" and "hh:nn" of a date-time.
    [[nodiscard]] static std::string DateText(TDateTime value);
    [[nodiscard]] static std::string TimeText(TDateTime value);
    /// The JSON text with every character below 32 and above 127 escaped.
    [[nodiscard]] static std::string Dump(const nlohmann::json& value);
};

} // namespace vesk
