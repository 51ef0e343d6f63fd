#pragma once

#include "data/TDateTime.h"
#include "stock/StockTypes.h"
#include "stock/TFactorySerialNumber.h"
#include "stock/TStockColumn.h"
#include "stock/TStockOrder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class ISatelliteCopier;
class IStockTables;
class TDataset;
class TDbConnection;
class TDocument;
class TStockDAL;
class TStockItem;

/// The one way the rest of the till reaches products: the rules around loading, saving and
/// deleting, and forwarding to `TStockDAL` for everything else. Objects returned are owned by
/// the caller; null / 0 / false mean "not found" or "failed" (logged).
class TStockManager {
public:
    /// `connection`, `tables` and `satellites` are not owned and must outlive the manager;
    /// without `satellites` saves and deletions stay local.
    TStockManager(TDbConnection* connection, IStockTables* tables,
                  ISatelliteCopier* satellites = nullptr);
    ~TStockManager();
    TStockManager(const TStockManager&) = delete;
    TStockManager& operator=(const TStockManager&) = delete;

    /// When true, saved and deleted products are passed on to the satellite databases.
    bool CanAddProduct = true;
    TDateTime LastInveDate = TDateTime::FromDate(2000, 1, 1);
    TStockValueMode StockValueMode = TStockValueMode::svmVelmora;

    [[nodiscard]] TStockDAL& DAL() { return *dal_; }
    /// The schema account for `ChangeListSize`, from the settings.
    void SetSchemaAccount(std::string user, std::string password);

    // --- loading ------------------------------------------------------------------------
    /// A product with a bill of materials comes with its purchase prices at 0.
    [[nodiscard]] std::unique_ptr<TStockItem> Load(int itemId);
    /// Several products in one round trip, in the order of `itemIds` (null for an id without
    /// a product), purchase prices as `Load` gives them; none when the read failed.
    [[nodiscard]] std::optional<std::vector<std::unique_ptr<TStockItem>>>
    Load(const std::vector<int>& itemIds);
    /// The product read for a sale: its own row with price and stock by primary key (no type,
    /// manufacturer or supplier names); purchase prices as `Load` gives them.
    [[nodiscard]] std::unique_ptr<TStockItem> LoadForSale(int itemId);
    [[nodiscard]] std::unique_ptr<TStockItem> Load(std::string_view supplierItemId);
    [[nodiscard]] std::unique_ptr<TDataset> LoadAll(std::string_view supplierItemId,
                                                    int ignoreItemId);
    [[nodiscard]] std::unique_ptr<TStockItem> LoadEAN(std::string_view itemEan, bool onlyOnStock);
    /// Maps a row of an already opened product dataset (no database access); the cursor moves
    /// to that row.
    [[nodiscard]] static std::unique_ptr<TStockItem> LoadCached(TDataset& dataset, int itemId);
    [[nodiscard]] static std::unique_ptr<TStockItem> LoadCachedEAN(TDataset& dataset,
                                                                   std::string_view ean);
    [[nodiscard]] static std::unique_ptr<TStockItem>
    LoadCached(TDataset& dataset, std::string_view fieldName, std::string_view value);

    /// An unsaved product with the defaults of new products; a negative `tax` takes the
    /// default rate.
    [[nodiscard]] std::unique_ptr<TStockItem> New(double tax, bool forceService);
    /// The product as an unsaved copy (no stock, no bar code, no statistics data); null when
    /// it does not exist.
    [[nodiscard]] std::unique_ptr<TStockItem> Use(int itemId);

    // --- saving and deleting ------------------------------------------------------------
    /// Saves and returns the product id, 0 on failure. Only a saved product is processed by
    /// the database and passed on to the satellites.
    [[nodiscard]] int Save(TStockItem& item, bool saveInfo, bool savePrice, bool saveStock,
                           bool saveIstat);
    /// Deletes the product everywhere locally; the satellites are told only once the local
    /// deletion is final.
    [[nodiscard]] bool Delete(int stockItemId, bool createOwnTransaction);

    // --- searches -----------------------------------------------------------------------
    [[nodiscard]] bool Exists(std::string_view name);
    /// Id of the first material product (under `sqlFilter`) found by id, by a supplier code
    /// inside `filter` or by a bar code inside `filter`, in this order; 0 when none.
    [[nodiscard]] int Find(std::string_view filter, const TListConditions& sqlFilter, bool srchId,
                           bool srchProdId, bool srchEan);
    /// Id of the product whose field matches; 0 when none.
    [[nodiscard]] int GetIdByFilter(std::string_view fieldName, std::string_view filter);

    // --- values and lists (forwarded to the data access) ------------------------------
    [[nodiscard]] double GetStock(int itemId);
    [[nodiscard]] double GetKonsigFrom(int itemId);
    [[nodiscard]] double GetKonsigTo(int itemId);
    [[nodiscard]] double GetPricePurchase(int productId);
    [[nodiscard]] double GetRetailPrice(int productId);
    [[nodiscard]] std::optional<int> GetProductIdFromEan(std::string_view ean);
    [[nodiscard]] std::int64_t GetTotalProductCount();
    [[nodiscard]] std::int64_t GetTotalStockItems();
    [[nodiscard]] std::unique_ptr<TDataset> GetTotalStockValue();
    [[nodiscard]] std::unique_ptr<TDataset> GetTotalStockNoTaxValue();
    [[nodiscard]] std::unique_ptr<TDataset> GetNegativeStockNoTaxValue();
    [[nodiscard]] std::unique_ptr<TDataset> GetTotalKonsigFromItems();
    [[nodiscard]] std::unique_ptr<TDataset> View(std::string_view filter, bool limited, int page,
                                                 TStockOrder orderBy, bool customList);
    [[nodiscard]] std::unique_ptr<TDataset> View(std::string_view filter,
                                                 TStockFilterMode filterMode,
                                                 const TListConditions& extraFilter, bool limited,
                                                 int page, TStockOrder orderBy, int partnerId = 0);
    [[nodiscard]] std::unique_ptr<TDataset> View(std::string_view field, std::string_view value,
                                                 bool limited, int page, TStockOrder orderBy);
    [[nodiscard]] std::unique_ptr<TDataset> ViewSql(const TListConditions& where, bool limited,
                                                    int page);
    [[nodiscard]] std::unique_ptr<TDataset> ViewProductsEAN(int prodId);
    [[nodiscard]] bool AddProductEan(int prodId, std::string_view ean);
    [[nodiscard]] bool DeleteProductEan(int prodId, std::string_view ean);
    [[nodiscard]] bool DeleteProductEanAll(int prodId);
    [[nodiscard]] bool UpdateItemEAN(int itemId, std::string_view ean);
    [[nodiscard]] bool UpdateItemActive(int itemId, bool active);
    [[nodiscard]] bool UpdateLotNumber(int itemId, std::string_view lotNumber);
    [[nodiscard]] bool UpdateProductsSupplier(int docUniq);
    [[nodiscard]] bool UpdateLocation(int docUniq, std::string_view location);
    [[nodiscard]] bool RemoveBOM(int docId);

    // --- stock quantities ------------------------------------------------------------------
    /// Takes the saved document's lines out of stock (a consignment document's as such).
    [[nodiscard]] bool InvalidateDocumentStock(const TDocument& document);
    [[nodiscard]] bool RecalcDocStocks(int docId, bool recalcKonsig, TDateTime lastInveDate);
    [[nodiscard]] bool RecalcProductStocks(int itemId);
    [[nodiscard]] bool SetStocksFromDoc(int docUniq);
    [[nodiscard]] bool ClearAllStocks(bool deleteKonsig);
    [[nodiscard]] bool CheckIfUsed(int productId);
    [[nodiscard]] bool CheckProductHasBillOfMaterials(int productId);
    [[nodiscard]] std::vector<std::string> CheckProductIsInBillOfMaterials(int productId);

    // --- modes --------------------------------------------------------------------------
    [[nodiscard]] TStockManagerMode GetMode();
    [[nodiscard]] bool SetMode(TStockManagerMode mode);
    [[nodiscard]] bool IsLargeList() const;
    void SetIsLargeList(bool large);
    [[nodiscard]] bool ChangeListSize(bool large);
    /// `DEFAULT_ITEM_TAX` (point or comma decimal), 0 when not a number.
    [[nodiscard]] float DefaultTax();

    // --- bar codes ----------------------------------------------------------------------
    [[nodiscard]] std::string CreateEanCode(int width, std::string_view prefix, std::int64_t seed);
    [[nodiscard]] std::optional<TFactorySerialNumber> GetLastSerial(std::string_view ean);
    [[nodiscard]] bool SetLastSerial(std::string_view ean, const TFactorySerialNumber& serial);

private:
    TDbConnection* connection_;
    IStockTables* tables_;
    std::unique_ptr<ISatelliteCopier> ownSatellites_;
    ISatelliteCopier* satellites_;
    std::unique_ptr<TStockDAL> dal_;
};

} // namespace vesk
