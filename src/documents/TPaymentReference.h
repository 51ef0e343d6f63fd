#pragma once

#include <optional>
#include <string>

namespace vesk {

/// Payment reference models printed on documents and put into the payment code, built from
/// business year, type id and document number.
class TPaymentReference {
public:
    /// Decimal text of `value` padded on the left with "0" to `width` digits, never cut.
    [[nodiscard]] static std::string Pad(long long value, int width);

    /// Mod-11 check digit of a body of decimal digits: digits are weighted from the right
    /// starting with 2; remainder 0 or 1 gives "0", else 11 − remainder. nullopt when the
    /// body is empty or holds anything but digits.
    [[nodiscard]] static std::optional<std::string> CheckDigit(const std::string& body);

    /// "SI00" + document number.
    [[nodiscard]] static std::string Call00(const std::string& docUniqId);
    /// "SI00" + 3rd and 4th character of the year + "-" + type (3 digits) + "-" + number
    /// (6 digits).
    [[nodiscard]] static std::string Call00Pantheon(const std::string& businessYear, int typeId,
                                                    int docId);
    /// "SI01 " + body + check digit, body = year + type (2 digits) + number (5 digits).
    [[nodiscard]] static std::optional<std::string> Call01(const std::string& businessYear,
                                                           int typeId, int docId);
    /// "SI12 " + body + check digit, body = year + type (2 digits) + number (5 digits) + "0"
    /// for types below 100, else year + type (3 digits) + number (5 digits).
    [[nodiscard]] static std::optional<std::string> Call12(const std::string& businessYear,
                                                           int typeId, int docId);
};

} // namespace vesk
