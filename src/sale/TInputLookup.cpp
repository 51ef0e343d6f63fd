/*
 * Turns the input field's text into a product. GetItem trims the text and sends it to the service
 * look-up its scan mode selects. Find tries supplier code, product number and bar code in that
 * order, each only as the settings allow. IsCompleteCode tells when a scanned code is long enough
 * to be added at once.
 */
#include "sale/TInputLookup.h"

#include "data/TUtf8Text.h"
#include "sale/ISaleServices.h"

#include <charconv>

namespace vesk {
namespace {

std::string_view Trimmed(std::string_view text) {
    // Only space, tab, CR and LF are trimmed, and all-blank text becomes empty.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

int ProductNumber(std::string_view text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number: "12a" or a value beyond int gives 0.
    return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

std::optional<TSaleProduct> Found(std::optional<TSaleProduct> product) {
    if (product && product->Id > 0) {
        return product;
    }
    return std::nullopt;
}

} // namespace

TInputLookup::TInputLookup(ISaleServices& services, const TSaleSettings& settings)
    : services_(services)
    , settings_(settings) {}

std::optional<TSaleProduct> TInputLookup::GetItem(TScanMode mode, std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) {
        return std::nullopt;
    }
    switch (mode) {
    case TScanMode::smEan:
    case TScanMode::smParam:
        return Found(services_.ProductByEan(text));
    case TScanMode::smId: {
        const int id = ProductNumber(text);
        // A negative number parses but fails the check that the id is above 0, so no look-up is
        // made.
        return id > 0 ? Found(services_.ProductById(id)) : std::nullopt;
    }
    case TScanMode::smSupplierId:
        return Found(services_.ProductBySupplierCode(text));
    }
    // Reached only for a mode value outside the listed ones.
    return std::nullopt;
}

std::optional<TSaleProduct> TInputLookup::Find(std::string_view text) {
    if (settings_.SearchSupplier) {
        if (auto product = GetItem(TScanMode::smSupplierId, text)) {
            return product;
        }
    }
    if (settings_.SearchId) {
        if (auto product = GetItem(TScanMode::smId, text)) {
            return product;
        }
    }
    if (settings_.SearchEAN) {
        if (auto product = GetItem(TScanMode::smEan, text)) {
            return product;
        }
    }
    return std::nullopt;
}

bool TInputLookup::IsCompleteCode(std::string_view text) const {
    // An EanWidth of 0 or less means 13, so with AutoEanClick on, a 13-character code counts as
    // complete.
    const std::size_t width =
        settings_.EanWidth > 0 ? static_cast<std::size_t>(settings_.EanWidth) : std::size_t{13};
    return settings_.AutoEanClick && TUtf8Text::Length(Trimmed(text)) >= width;
}

} // namespace vesk
