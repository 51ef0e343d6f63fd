#pragma once

#include "data/TDateTime.h"
#include "stock/StockTypes.h"
#include "stock/TFactorySerialNumber.h"
#include "stock/TStockCondition.h"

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
    [[nodiscard]] int Find(std::string_view filter, const TStockConditions& sqlFilter,
                           bool srchId, bool srchProdId, bool srchEan);
    /// Id of the product whose field matches; 0 when none.
    [[nodiscard]] int GetIdByFilter(TStockColumn fieldName, std::string_view filter);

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
