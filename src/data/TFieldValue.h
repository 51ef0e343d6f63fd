#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"
#include "data/TFieldType.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vesk {

/// One cell of a dataset: NULL or a value of one of the column types. The `As…` readers
/// convert between types the way report templates and screens expect (NULL reads as empty
/// text, 0 or false); `ConvertTo` is the checked conversion a typed column uses on write.
class TFieldValue {
public:
    TFieldValue() = default;
    TFieldValue(std::string value)
        : value_(std::move(value)) {}
    TFieldValue(const char* value)
        : value_(std::string(value)) {}
    /// Any integer type; held as a 64-bit integer.
    template <std::integral I>
    requires(!std::same_as<I, bool>) TFieldValue(I value)
        : value_(static_cast<std::int64_t>(value)) {}
    TFieldValue(Money value)
        : value_(value) {}
    TFieldValue(double value)
        : value_(value) {}
    TFieldValue(TDateTime value)
        : value_(value) {}
    TFieldValue(bool value)
        : value_(value) {}

    [[nodiscard]] bool IsNull() const { return value_.index() == 0; }
    /// The type of the held value; nullopt for NULL.
    [[nodiscard]] std::optional<TFieldType> Type() const;

    /// Integers and amounts in their plain decimal form, floats in the shortest form that
    /// reads back the same, date-times as their day count, booleans as "1"/"0".
    [[nodiscard]] std::string AsText() const;
    /// Floats are truncated toward zero, text must be a whole number (else 0).
    [[nodiscard]] std::int64_t AsInt64() const;
    /// Floats convert with ties to even, text is read exactly (else 0).
    [[nodiscard]] Money AsMoney() const;
    [[nodiscard]] double AsDouble() const;
    [[nodiscard]] TDateTime AsDateTime() const;
    /// Text is true for "1" and "true" in any case; numbers are true when not 0.
    [[nodiscard]] bool AsBoolean() const;

    /// This value held as `type`; NULL stays NULL. nullopt when the value has no form of
    /// that type (text that is not a number written into a number column).
    [[nodiscard]] std::optional<TFieldValue> ConvertTo(TFieldType type) const;

    /// Same type and value; NULL equals only NULL.
    bool operator==(const TFieldValue& other) const = default;

private:
    std::variant<std::monostate, std::string, std::int64_t, Money, double, TDateTime, bool> value_;
};

} // namespace vesk
