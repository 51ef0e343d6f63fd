/*
 * Builds the two display lines for a product, for a total or for a blank screen, and passes every
 * shown text through PreProcess.
 */
#include "sale/TCustomerDisplay.h"

#include "config/TLocaleFormat.h"
#include "data/TMoneyFormatter.h"

namespace vesk {

std::string TCustomerDisplay::PreProcess(std::string_view text) {
    static constexpr std::string_view kEuro = "\xE2\x82\xAC";
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The three-byte kEuro sequence becomes "EUR", and the loop skips its other two bytes; any
        // other byte is copied, with commas turned to dots.
        if (text.substr(i, kEuro.size()) == kEuro) {
            result += "EUR";
            i += kEuro.size() - 1;
        } else {
            result += text[i] == ',' ? '.' : text[i];
        }
    }
    return result;
}

std::string TCustomerDisplay::FormatMoney(Money amount) {
    return TMoneyFormatter::ToOperator(amount, 2) + " \xE2\x82\xAC";
}

std::string TCustomerDisplay::FormatQuantity(double quantity) {
    return TLocaleFormat::FloatToText(quantity);
}

TCustomerDisplay::TLines TCustomerDisplay::ForProduct(std::string_view name, double quantity,
                                                      Money priceWithTax) {
    return {{"LINE1", PreProcess(name)},
            {"LINE2", PreProcess(FormatQuantity(quantity) + " x " + FormatMoney(priceWithTax))}};
}

TCustomerDisplay::TLines TCustomerDisplay::ForTotal(std::string_view caption, Money total) {
    constexpr std::size_t kWidth = 20;
    std::string amount = PreProcess(FormatMoney(total));
    // For example, 12,50 becomes "12.50 EUR", which is 9 characters, and gets 11 leading spaces; a
    // text of 20 or more characters is left as is.
    if (amount.size() < kWidth)
        amount.insert(0, kWidth - amount.size(), ' ');
    return {{"LINE1", PreProcess(caption)}, {"LINE2", amount}};
}

TCustomerDisplay::TLines TCustomerDisplay::Blank() {
    return {{"LINE1", ""}, {"LINE2", ""}};
}

} // namespace vesk
