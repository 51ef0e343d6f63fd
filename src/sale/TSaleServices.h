#pragma once

#include "sale/ISaleServices.h"
#include "sale/TSaleSettings.h"

#include <functional>
#include <optional>
#include <vector>

namespace vesk {

class TAppSettings;
class TDocManager;
class TMqttManager;
class TProductSearch;
class TStockItem;
class TStockManager;
class TTableManager;

/// The sale screen's services over the till's managers. Scans and typed numbers go through
/// the in-memory product index to an id and then read that one fresh row; lists come from
/// the index once it is built and from the product view before.
class TSaleServices : public ISaleServices {
public:
    /// What it works with; none is owned. `Mqtt` and `Search` may be null.
    struct TParts {
        TStockManager* Stock = nullptr;
        TDocManager* Documents = nullptr;
        TTableManager* Tables = nullptr;
        TMqttManager* Mqtt = nullptr;
        TProductSearch* Search = nullptr;
        TAppSettings* Settings = nullptr;
        /// Writes the database settings (after a row template changed).
        std::function<bool()> SaveServerSettings;
        /// Writes the workstation settings (after the stock slider changed).
        std::function<bool()> SaveLocalSettings;
    };

    explicit TSaleServices(TParts parts);

    /// The settings the sale rules read, from the settings root and the database variables.
    [[nodiscard]] static TSaleSettings ReadSettings(const TAppSettings& settings,
                                                    TTableManager& tables);
    /// A product as the sale rules take it.
    [[nodiscard]] static TSaleProduct ToSaleProduct(const TStockItem& item);

    [[nodiscard]] std::optional<TSaleProduct> ProductById(int id) override;
    [[nodiscard]] std::optional<TSaleProduct> ProductByEan(std::string_view code) override;
    [[nodiscard]] std::optional<TSaleProduct> ProductBySupplierCode(std::string_view code) override;
    [[nodiscard]] std::int64_t ProductCount() override;
    [[nodiscard]] std::vector<TProductListRow> Products(const TProductListQuery& query) override;
    [[nodiscard]] std::vector<TProductCategory> Categories(int parentId) override;
    [[nodiscard]] std::vector<TProductCategory> AllCategories() override;
    [[nodiscard]] int ParentCategory(int categoryId) override;
    [[nodiscard]] std::unique_ptr<TDocument> NewDocument() override;
    bool ShowOnDisplay(const TDisplayLines& lines) override;
    bool StoreBillTemplate(const std::string& text) override;
    bool StoreSearchTemplate(const std::string& text) override;
    bool StoreSearchStockOnly(bool stockOnly) override;
    bool StoreDirectSearchSize(int size) override;

private:
    struct TCategoryRow {
        TProductCategory Category;
        bool Public = false;
        int Index = 0;
    };
    [[nodiscard]] std::vector<TCategoryRow> ReadCategories();
    [[nodiscard]] std::vector<TProductListRow> ProductsFromView(const TProductListQuery& query);

    TParts parts_;
    /// `PROD_SEARCH_EAN`: a search by digits looks in the extra bar codes too.
    bool extraCodes_ = true;
};

} // namespace vesk
