#pragma once

#include "documents/TDocument.h"

#include <memory>
#include <string>
#include <vector>

namespace vesk::test {

/// One line as the till enters it: net price after the item discount, VAT rate, quantity.
struct TItemSpec {
    double Net = 0;
    double Tax = 0;
    double Qty = 1;
    double Discount = 0;
    bool IsService = false;
};

/// A document of a type with the given id and property tokens, holding the items.
inline std::unique_ptr<TDocument> MakeDocument(int typeId, std::vector<std::string> properties,
                                               const std::vector<TItemSpec>& items) {
    auto document = std::make_unique<TDocument>();
    auto type = std::make_unique<TDocType>();
    type->Id = typeId;
    type->Properties = std::move(properties);
    document->SetDocType(std::move(type));
    for (const auto& spec : items) {
        TDocItem::TLoadedValues values;
        values.PriceRetail = spec.Net;
        values.Tax = spec.Tax;
        values.Qty = spec.Qty;
        values.Discount = spec.Discount;
        values.IsService = spec.IsService;
        document->AddSpecification(std::make_unique<TDocItem>(document.get(), values));
    }
    return document;
}

/// An amount from its count of ten-thousandths, for tables of expected values.
inline Money Raw(long long tenThousandths) {
    return Money::FromRaw(tenThousandths);
}

} // namespace vesk::test
