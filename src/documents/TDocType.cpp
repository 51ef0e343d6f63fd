/*
 * Converts a type's property tokens between the list, a line-per-token text and the
 * comma-separated stored form, looks tokens up, and maps the stored one-character direction and
 * stock codes to their enums.
 */
#include "documents/TDocType.h"

#include <algorithm>

namespace vesk {

std::string TDocType::PropertyText() const {
    // Tokens "A" and "B" give "A\nB\n"; an empty list gives an empty text.
    std::string text;
    for (const auto& token : Properties) {
        text += token;
        text += '\n';
    }
    return text;
}

bool TDocType::HasProperty(const std::string& token) const {
    return std::find(Properties.begin(), Properties.end(), token) != Properties.end();
}

std::optional<std::string> TDocType::PropertyValue(const std::string& name) const {
    for (const auto& entry : Properties) {
        // An entry matches only when its part before the first '=' equals the whole name: "rate=5"
        // gives "5" for "rate" but nothing for "rat", and an entry without '=' never matches.
        const auto equals = entry.find('=');
        if (equals != std::string::npos && entry.compare(0, equals, name) == 0
            && equals == name.size()) {
            return entry.substr(equals + 1);
        }
    }
    return std::nullopt;
}

std::string TDocType::StoredProperties() const {
    std::string stored;
    for (std::size_t i = 0; i < Properties.size(); ++i) {
        if (i > 0) {
            stored += ',';
        }
        stored += Properties[i];
    }
    return stored;
}

void TDocType::SetStoredProperties(const std::string& stored) {
    Properties.clear();
    // An empty stored text gives no tokens, not one empty token.
    if (stored.empty()) {
        return;
    }
    std::size_t start = 0;
    while (true) {
        const auto comma = stored.find(',', start);
        // With no comma left, `comma` is npos and the substring runs to the end; empty pieces are
        // kept, so "a,,b" gives "a", "", "b".
        Properties.push_back(stored.substr(start, comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
}

TDocumentType TDocType::DirectionFromCode(const std::string& code) {
    if (code == "I") {
        return TDocumentType::dtInput;
    }
    if (code == "O") {
        return TDocumentType::dtOutput;
    }
    // Codes are compared exactly, so "i" or " I" also give dtNone.
    return TDocumentType::dtNone;
}

TDocStockInfluence TDocType::StockInfluenceFromCode(const std::string& code) {
    if (code == "+") {
        return TDocStockInfluence::dsiIncrease;
    }
    if (code == "-") {
        return TDocStockInfluence::dsiDecrease;
    }
    return TDocStockInfluence::dsiNoInfluence;
}

} // namespace vesk
