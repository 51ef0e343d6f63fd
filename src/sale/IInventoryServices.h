#pragma once

#include "sale/TSaleProduct.h"

#include <optional>
#include <string_view>

namespace vesk {

class TDocument;

/// What the inventory counting screen may ask of the rest of the till: products by bar code
/// and id, and the save of the counted document. The program implements it over its managers,
/// tests over the demo database.
class IInventoryServices {
public:
    virtual ~IInventoryServices() = default;

    /// The first product whose own bar code (`EAN`) equals `ean`; nullopt when there is none.
    [[nodiscard]] virtual std::optional<TSaleProduct> ProductByEan(std::string_view ean) = 0;
    /// The fresh row of a product; nullopt when there is none.
    [[nodiscard]] virtual std::optional<TSaleProduct> ProductById(int id) = 0;
    /// Stores the document through the document manager; false when nothing was stored.
    [[nodiscard]] virtual bool SaveDocument(TDocument& document) = 0;
};

} // namespace vesk
