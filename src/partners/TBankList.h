#pragma once

#include <string>
#include <string_view>

namespace vesk {

/// The built-in list of Slovenian banks: the two-digit bank code of an account (digits 5
/// and 6 of the IBAN), the bank's name and its 11-character BIC.
class TBankList {
public:
    struct TBank {
        std::string_view Code;
        std::string_view Name;
        std::string_view Bic;
    };

    /// The bank with the two-digit `code`; null when none.
    [[nodiscard]] static const TBank* FindByCode(std::string_view code);
    /// The bank with exactly the BIC `bic`; null when none.
    [[nodiscard]] static const TBank* FindByBic(std::string_view bic);
};

} // namespace vesk
