/*
 * Builds payment reference strings from a business year, type id and document number, zero-padding
 * the parts with Pad and, for the SI01 and SI12 models, appending a mod-11 check digit from
 * CheckDigit.
 */
#include "documents/TPaymentReference.h"

namespace vesk {

std::string TPaymentReference::Pad(long long value, int width) {
    std::string digits = std::to_string(value);
    // A value already as wide or wider is returned whole.
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    return digits;
}

std::optional<std::string> TPaymentReference::CheckDigit(const std::string& body) {
    if (body.empty()) {
        return std::nullopt;
    }
    long long sum = 0;
    int weight = 2;
    // Weights grow by one per digit with no cycle: body "12" gives 2·2 + 1·3 = 7, remainder 7,
    // check "4".
    for (auto it = body.rbegin(); it != body.rend(); ++it, ++weight) {
        if (*it < '0' || *it > '9') {
            return std::nullopt;
        }
        sum += static_cast<long long>(weight) * (*it - '0');
    }
    const long long remainder = sum % 11;
    return remainder <= 1 ? std::string("0") : std::to_string(11 - remainder);
}

std::string TPaymentReference::Call00(const std::string& docUniqId) {
    return "SI00" + docUniqId;
}

std::string TPaymentReference::Call00Pantheon(const std::string& businessYear, int typeId,
                                              int docId) {
    // Years of two characters or fewer give no digits; "2024", type 7, number 42 gives
    // "SI0024-007-000042".
    const std::string yearDigits = businessYear.size() > 2 ? businessYear.substr(2, 2) : "";
    return "SI00" + yearDigits + "-" + Pad(typeId, 3) + "-" + Pad(docId, 6);
}

std::optional<std::string> TPaymentReference::Call01(const std::string& businessYear, int typeId,
                                                     int docId) {
    // A year that is not all digits makes the check fail. "2024", 7, 42 gives body "20240700042",
    // sum 145, remainder 2, so "SI01 202407000429".
    const std::string body = businessYear + Pad(typeId, 2) + Pad(docId, 5);
    const auto check = CheckDigit(body);
    if (!check) {
        return std::nullopt;
    }
    return "SI01 " + body + *check;
}

std::optional<std::string> TPaymentReference::Call12(const std::string& businessYear, int typeId,
                                                     int docId) {
    // The trailing "0" gives a type below 100 the same body length as a three-digit type.
    const std::string body = typeId < 100 ? businessYear + Pad(typeId, 2) + Pad(docId, 5) + "0"
                                          : businessYear + Pad(typeId, 3) + Pad(docId, 5);
    const auto check = CheckDigit(body);
    if (!check) {
        return std::nullopt;
    }
    return "SI12 " + body + *check;
}

} // namespace vesk
