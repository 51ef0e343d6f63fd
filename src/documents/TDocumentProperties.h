#pragma once

#include "documents/TDocumentProperty.h"

#include <bitset>
#include <string_view>

namespace vesk {

/// The set of `TDocumentProperty` flags of one document.
class TDocumentProperties {
public:
    [[nodiscard]] bool Has(TDocumentProperty property) const {
        return bits_.test(static_cast<std::size_t>(property));
    }
    void Add(TDocumentProperty property) { bits_.set(static_cast<std::size_t>(property)); }
    void Remove(TDocumentProperty property) { bits_.reset(static_cast<std::size_t>(property)); }
    void Clear() { bits_.reset(); }
    [[nodiscard]] std::size_t Count() const { return bits_.count(); }
    [[nodiscard]] bool IsEmpty() const { return bits_.none(); }

    /// The flags whose token occurs in `propertyText` (the type's tokens, one per line) as a
    /// plain case-sensitive substring. Token boundaries are deliberately ignored, as the back
    /// office does: "PRINT_LABELS_QUANTITY" also switches on `dpPrintLabels`, "NO_DISCOUNT"
    /// also `dpDiscount`. Types are configured with that in mind, so it must stay.
    [[nodiscard]] static TDocumentProperties FromText(std::string_view propertyText);

    bool operator==(const TDocumentProperties&) const = default;

private:
    std::bitset<kDocumentPropertyCount> bits_;
};

} // namespace vesk
