#pragma once

#include "data/TDateTime.h"
#include "data/TDbErrorKind.h"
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

class IStockTables;
class TDataset;
class TDbConnection;
class TQuery;
class TStockItem;
class TSqlBuilder;
struct TProductIndexRow;

/// Every statement over the product tables. Loads return a new item or dataset owned by the
/// caller, or null when nothing was found or the statement failed (logged); writes return
/// false / 0 on failure.
class TStockDAL {
public:
    /// Neither argument is owned; both must outlive the object. Large-list mode and the
    /// extra-bar-code search are read from the variables here.
    TStockDAL(TDbConnection* connection, IStockTables* tables);

    [[nodiscard]] bool Connected() const;

    /// The account with schema rights used only to switch large-list mode; from the settings.
    void SetSchemaAccount(std::string user, std::string password);
    /// Hosts of the schema account named as definer of the product triggers ("localhost")
    /// and of the stock triggers ("%"): a setting for servers where the account lives
    /// elsewhere.
    void SetTriggerDefinerHosts(std::string productHost, std::string stockHost);
    /// The further schema whose name in `LOCATION` puts a product on the custom list; empty
    /// adds no such alternative.
    void SetCustomViewSchema(std::string schema) { customViewSchema_ = std::move(schema); }

    // --- loading ------------------------------------------------------------------------
    [[nodiscard]] std::unique_ptr<TStockItem> Load(int itemId);
    /// The products of `itemIds` in one statement, in that order (null for an id without a
    /// product); none when the read failed.
    [[nodiscard]] std::optional<std::vector<std::unique_ptr<TStockItem>>>
    Load(const std::vector<int>& itemIds);
    /// The first product whose supplier code equals `supplierItemId`.
    [[nodiscard]] std::unique_ptr<TStockItem> Load(std::string_view supplierItemId);
    /// All products with that supplier code, except `ignoreItemId` when it is positive.
    [[nodiscard]] std::unique_ptr<TDataset> LoadAll(std::string_view supplierItemId,
                                                    int ignoreItemId);
    /// Main and extra bar codes. With `onlyOnStock` the first service or product with stock
    /// wins, else the last row found. "0000000000000" never matches (no statement is sent).
    [[nodiscard]] std::unique_ptr<TStockItem> LoadEAN(std::string_view itemEan, bool onlyOnStock);

    /// The product's own row with its price and stock, read by primary key from the three
    /// tables that hold them and not through the joined view: what a scan needs, at the cost
    /// of one indexed read. Names of type, manufacturer and supplier stay empty.
    [[nodiscard]] std::unique_ptr<TStockItem> LoadForSale(int itemId);

    // --- the in-memory product index ----------------------------------------------------
    /// Every product with the texts the list search compares and what the lists show, read
    /// in one pass (on a connection of the caller's, so an index can be built aside). False
    /// (logged) when the statement failed.
    [[nodiscard]] static bool ReadProductIndexRows(TDbConnection* connection,
                                                   std::vector<TProductIndexRow>& rows);
    /// A text that changes whenever products are added, removed, renamed or repriced or stock
    /// moves: the index is rebuilt when it differs. Empty when it could not be read.
    [[nodiscard]] static std::string ProductChangeStamp(TDbConnection* connection);

    // --- saving and deleting ------------------------------------------------------------
    /// Writes the product in one transaction (a savepoint inside an open one): all its tables
    /// or none. A new one (id 0 or less) gets the largest id + 1, inserted so that another
    /// till's new row is never overwritten, and all tables. The id; 0 on failure, with
    /// `item.Id` as it was.
    [[nodiscard]] int SaveSP(TStockItem& item, bool saveInfo, bool savePrice, bool saveStock,
                             bool saveIstat);
    /// Deletes the product from all product tables; with `ownTransaction` all or nothing.
    [[nodiscard]] bool Delete(int itemId, bool ownTransaction);
    /// Empties the product tables except `product_stock`, all of them or none.
    [[nodiscard]] bool DeleteAll();
    /// The largest product id, 0 for none, -1 when the look-up failed.
    [[nodiscard]] std::int64_t GetMaxID();
    /// Runs the database's follow-up of a saved product.
    [[nodiscard]] bool ProcessProduct(int itemId);

    // --- single values ------------------------------------------------------------------
    /// True when a product has exactly this name (letter case ignored).
    [[nodiscard]] bool Exists(std::string_view name);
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

    // --- lists --------------------------------------------------------------------------
    /// Products matching the search text (every text column, and id / bar code for digits).
    [[nodiscard]] std::unique_ptr<TDataset> View(std::string_view filter, bool limited, int page,
                                                 TStockOrder orderBy, bool customList);
    /// Products under a filter set, the search text, the caller's extra conditions and, when
    /// positive, a supplier.
    [[nodiscard]] std::unique_ptr<TDataset> View(std::string_view filter,
                                                 TStockFilterMode filterMode,
                                                 const TListConditions& extraFilter, bool limited,
                                                 int page, TStockOrder orderBy, int partnerId = 0);
    /// Rows whose `field` equals `value`, or is like it when the value holds "%".
    [[nodiscard]] std::unique_ptr<TDataset> View(std::string_view field, std::string_view value,
                                                 bool limited, int page, TStockOrder orderBy);
    /// `view_stock` rows under the caller's conditions.
    [[nodiscard]] std::unique_ptr<TDataset> ViewSql(const TListConditions& where, bool limited,
                                                    int page);
    [[nodiscard]] std::unique_ptr<TDataset> ViewProductsEAN(int prodId);

    /// The search-text group over the list source's columns, or empty for an empty text;
    /// values are bound in `sql`. For tools and tests as well as the lists.
    [[nodiscard]] std::string SearchCondition(std::string_view text, TSqlBuilder& sql) const;
    /// The same search over the product table and the partner and type names, for finding
    /// ids without building every row of the view.
    [[nodiscard]] std::string ProductSearchCondition(std::string_view text, TSqlBuilder& sql) const;

    // --- small updates ------------------------------------------------------------------
    [[nodiscard]] bool AddProductEan(int prodId, std::string_view ean);
    [[nodiscard]] bool DeleteProductEan(int prodId, std::string_view ean);
    [[nodiscard]] bool DeleteProductEanAll(int prodId);
    [[nodiscard]] bool UpdateItemEAN(int itemId, std::string_view ean);
    [[nodiscard]] bool UpdateItemActive(int itemId, bool active);
    [[nodiscard]] bool UpdateLotNumber(int itemId, std::string_view lotNumber);
    [[nodiscard]] bool UpdateProductsSupplier(int docUniq);
    [[nodiscard]] bool UpdateLocation(int docUniq, std::string_view location);
    [[nodiscard]] bool RemoveBOM(int docId);

    // --- stock quantities ----------------------------------------------------------------
    [[nodiscard]] bool InvalidateDocumentStock(int docUniq, bool konsig);
    [[nodiscard]] bool RecalcDocStocks(int docId, bool recalcKonsig, TDateTime lastInveDate);
    [[nodiscard]] bool RecalcProductStocks(int itemId);
    [[nodiscard]] bool SetStocksFromDoc(int docUniq);
    [[nodiscard]] bool ClearAllStocks(bool deleteKonsig);
    [[nodiscard]] bool CheckIfUsed(int productId);
    [[nodiscard]] bool CheckProductHasBillOfMaterials(int productId);
    [[nodiscard]] std::vector<std::string> CheckProductIsInBillOfMaterials(int productId);

    // --- serial numbers and bar codes ------------------------------------------------------
    [[nodiscard]] std::optional<TFactorySerialNumber> GetLastSerial(std::string_view ean);
    [[nodiscard]] bool SetLastSerial(std::string_view ean, const TFactorySerialNumber& serial);
    /// Prefix, seed padded to `width` - 3 digits and the check digit; a seed of 0 or less
    /// takes the largest product id + 1. Empty when that look-up failed.
    [[nodiscard]] std::string CreateEanCode(int width, std::string_view prefix, std::int64_t seed);
    /// The GS1 check digit over `digits` for a code of `width` (13 or 8).
    [[nodiscard]] static int EanCheckDigit(std::string_view digits, int width);

    // --- large lists ----------------------------------------------------------------------
    [[nodiscard]] bool IsLargeList() const { return isLargeList_; }
    /// Only the flag and the variable; `ChangeListSize` builds or drops the copy.
    void SetIsLargeList(bool large);
    [[nodiscard]] bool SearchEan() const { return searchEan_; }
    /// Builds (on) or drops (off) the indexed product copy and its triggers on a second
    /// connection under the schema account. False (logged) when anything failed.
    [[nodiscard]] bool ChangeListSize(bool large);

    /// True when `sql` is one plain SELECT: no statement separator, comment, or INTO outside
    /// quoted text. The stored custom list runs only when this holds.
    [[nodiscard]] static bool IsSingleSelect(std::string_view sql);

private:
    /// One attempt of `SaveSP`; `deadlocked` tells whether the server gave up on a deadlock.
    [[nodiscard]] int SaveOnce(TStockItem& item, bool saveInfo, bool savePrice, bool saveStock,
                               bool saveIstat, bool& deadlocked);
    [[nodiscard]] std::unique_ptr<TQuery> Query(std::string_view name, std::string sql = {});
    [[nodiscard]] std::unique_ptr<TDataset> Open(std::string_view name, const TSqlBuilder& sql);
    [[nodiscard]] std::unique_ptr<TDataset> OpenPlain(std::string_view name, std::string sql);
    [[nodiscard]] bool Exec(std::string_view name, std::string sql);
    [[nodiscard]] bool ExecParam(TQuery& query);
    [[nodiscard]] double FirstNumber(std::string_view name, const std::string& sql, int id);
    /// The list source as a FROM item: the table, the view or the stored custom select.
    [[nodiscard]] std::optional<std::string> Source(bool customList);
    [[nodiscard]] static std::string Paging(bool limited, int page);
    [[nodiscard]] bool InsertNewProduct(TStockItem& item);
    [[nodiscard]] bool WriteProducts(const TStockItem& item, bool insert, TDbErrorKind* errorKind);

    TDbConnection* connection_;
    IStockTables* tables_;
    bool isLargeList_ = false;
    bool searchEan_ = true;
    std::string schemaUser_;
    std::string schemaPassword_;
    std::string productDefinerHost_ = "localhost";
    std::string stockDefinerHost_ = "%";
    std::string customViewSchema_;
};

} // namespace vesk
