#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

/// Side of the business a document type stands on.
enum class TDocumentType { dtInput, dtOutput, dtNone, dtAll };

/// How a document type moves stock.
enum class TDocStockInfluence { dsiNoInfluence, dsiIncrease, dsiDecrease };

/// One document type (a row of the document type table). Its property tokens decide how a
/// document of the type behaves; see `TDocumentProperties`.
class TDocType {
public:
    int Id = 0;
    std::string Group; // "MPO" marks retail till documents
    std::string Description;
    TDocumentType DocStockType = TDocumentType::dtNone;
    TDocStockInfluence StockInfluence = TDocStockInfluence::dsiNoInfluence;
    int Level = 0;
    bool Active = true;
    std::vector<std::string> TransferrableTo; // type ids
    std::vector<std::string> Properties;      // tokens, some of them name=value entries
    std::optional<std::uint32_t> Color;       // none by default
    int OrderIdx = 0;

    /// The tokens one per line, each followed by a line feed: the text the flags are
    /// derived from and the text templates receive.
    [[nodiscard]] std::string PropertyText() const;
    /// True when one entry equals `token` exactly.
    [[nodiscard]] bool HasProperty(const std::string& token) const;
    /// The value of the first "name=value" entry with that name, or nullopt.
    [[nodiscard]] std::optional<std::string> PropertyValue(const std::string& name) const;

    /// Stored form of the property list: comma-separated, no other separator.
    [[nodiscard]] std::string StoredProperties() const;
    void SetStoredProperties(const std::string& stored);

    /// Stored codes: "I" input, "O" output, anything else none.
    [[nodiscard]] static TDocumentType DirectionFromCode(const std::string& code);
    /// Stored codes: "+" increase, "-" decrease, anything else no influence.
    [[nodiscard]] static TDocStockInfluence StockInfluenceFromCode(const std::string& code);
};

} // namespace vesk
