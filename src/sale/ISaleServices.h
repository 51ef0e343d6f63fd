#pragma once

#include "sale/TProductRows.h"
#include "sale/TSaleProduct.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk {

class TDocument;

/// What the sale screen may ask of the rest of the till. The screen and its rules see the
/// managers only through this; the program implements it over its managers, tests over the
/// demo database.
class ISaleServices {
public:
    using TDisplayLines = std::vector<std::pair<std::string, std::string>>;

    virtual ~ISaleServices() = default;

    // --- products -----------------------------------------------------------------------
    /// The fresh row of a product with its price and stock; nullopt when there is none.
    [[nodiscard]] virtual std::optional<TSaleProduct> ProductById(int id) = 0;
    /// By main or extra bar code.
    [[nodiscard]] virtual std::optional<TSaleProduct> ProductByEan(std::string_view code) = 0;
    /// By the supplier's product code.
    [[nodiscard]] virtual std::optional<TSaleProduct>
    ProductBySupplierCode(std::string_view code) = 0;
    [[nodiscard]] virtual std::int64_t ProductCount() = 0;
    [[nodiscard]] virtual std::vector<TProductListRow> Products(const TProductListQuery& query) = 0;

    // --- categories ---------------------------------------------------------------------
    /// Public subcategories of `parentId` (0: the top level), by position and name.
    [[nodiscard]] virtual std::vector<TProductCategory> Categories(int parentId) = 0;
    /// Every category, by position and name.
    [[nodiscard]] virtual std::vector<TProductCategory> AllCategories() = 0;
    /// The parent of a public category; 0 when there is none.
    [[nodiscard]] virtual int ParentCategory(int categoryId) = 0;

    // --- documents ----------------------------------------------------------------------
    /// A new document of the default till type with the default partner; null on failure.
    [[nodiscard]] virtual std::unique_ptr<TDocument> NewDocument() = 0;

    // --- outside the till ---------------------------------------------------------------
    /// Lines for the customer display (name=value); false when they could not be sent.
    virtual bool ShowOnDisplay(const TDisplayLines& lines) = 0;
    /// Stores a row template of the bill list or the searching list in the database settings.
    virtual bool StoreBillTemplate(const std::string& text) = 0;
    virtual bool StoreSearchTemplate(const std::string& text) = 0;
    /// Stores the stock slider of the product selectors in the workstation settings.
    virtual bool StoreSearchStockOnly(bool stockOnly) = 0;
    /// Stores the product panel's size (rows or columns of tiles, at least 1) in the
    /// workstation settings after the operator dragged the splitter.
    virtual bool StoreDirectSearchSize(int size) = 0;
};

} // namespace vesk
