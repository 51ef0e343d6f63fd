/*
 * Reads and writes products over one database connection. Single products and lists are read from
 * the view_stock view, or from its indexed copy products_view in large-list mode. Saves and
 * deletes go to the separate tables products, product_prices, product_stock, product_istat,
 * product_dim and product_ean. Every statement is made through the Query helper and gets its
 * values as bound parameters; list methods collect condition texts and their parameters in one
 * TSqlBuilder before setting its text and opening it. The constructor reads two settings into
 * flags that shape every later search, and ChangeListSize switches between the view and a
 * trigger-kept copy and stores that choice.
 */
#include "stock/TStockDAL.h"

#include "data/ExecQuery.h"
#include "data/InsertWithNextId.h"
#include "data/QueryDataset.h"
#include "data/QueryValues.h"
#include "data/SqlText.h"
#include "data/TDataset.h"
#include "data/TDbConnection.h"
#include "data/TQuery.h"
#include "data/TSqlBuilder.h"
#include "data/TTransaction.h"
#include "log/Log.h"
#include "stock/IStockTables.h"
#include "stock/TStockItem.h"

#include <cctype>
#include <charconv>

namespace vesk {
namespace {

// The bar code a scanner reports for an unreadable label: never a product.
constexpr std::string_view kEmptyEan = "0000000000000";

// The column list and the placeholder list below must name the same columns in the same order.
// WriteProducts binds every placeholder by name, so a column added to one list needs its
// placeholder in the other and a SetParam call there.
constexpr std::string_view kProductColumns =
    "ID, IS_ACTIVE, MANUFACTURER_ID, PARTNER_ID, PARTNER_PROD_ID, TYPE_ID, NAME, EAN, EM, EM2, "
    "SELL_FACTOR, IS_SERVICE, BOM, DATE_ENTRY, DESCRIPTION, LOCATION, PARAM1, PARAM2, PARAM3, "
    "PARAM4, PARAM5, PARAM6, LOT_NUMBER";
constexpr std::string_view kProductValues =
    ":ID, :IS_ACTIVE, :MANUFACTURER_ID, :PARTNER_ID, :PARTNER_PROD_ID, :TYPE_ID, :NAME, :EAN, "
    ":EM, :EM2, :SELL_FACTOR, :IS_SERVICE, :BOM, :DATE_ENTRY, :DESCRIPTION, :LOCATION, :PARAM1, "
    ":PARAM2, :PARAM3, :PARAM4, :PARAM5, :PARAM6, :LOT_NUMBER";

// Text columns the search text is looked for in, in this order; TYPE_DESCRIPTION comes from
// a join that the large-list copy does not index, so that mode leaves it out.
constexpr std::string_view kSearchColumnsHead[] = {
    "MANUFACTURER", "PARTNER", "PARTNER_PROD_ID", "PARTNER_PROD_ID_TRIM", "NAME", "DESCRIPTION"};
constexpr std::string_view kSearchColumnsTail[] = {"LOCATION", "LOT_NUMBER", "PARAM1", "PARAM2",
                                                   "PARAM3",   "PARAM4",     "PARAM5", "PARAM6"};

// True only for a non-empty run of ASCII digits; a sign, blank or decimal point makes it false, so
// "-5" and "5.0" are searched as plain text.
bool IsDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Reads the word that starts at pos (letters, digits, underscore), returns it in upper case and
// leaves pos on the first character after it; on a non-word character it returns an empty word and
// leaves pos where it was.
std::string UpperWord(std::string_view text, std::size_t& pos) {
    std::string word;
    while (pos < text.size()
           && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) {
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos])));
        ++pos;
    }
    return word;
}

} // namespace

// Both pointers are kept but not owned; tables_ is used at once, so it must be valid already when
// the object is built.
TStockDAL::TStockDAL(TDbConnection* connection, IStockTables* tables)
    : connection_(connection)
    , tables_(tables) {
    // Large-list mode is on only for the exact value "1", while bar code search is on for anything
    // but "0", so missing settings give large-list off and bar code search on.
    isLargeList_ = tables_->GetVariable("LARGE_PRODUCTS_LIST", "0") == "1";
    searchEan_ = tables_->GetVariable("PROD_SEARCH_EAN", "1") != "0";
}

// False both without a connection object and with a closed one.
bool TStockDAL::Connected() const {
    return connection_ != nullptr && connection_->Connected();
}

void TStockDAL::SetSchemaAccount(std::string user, std::string password) {
    schemaUser_ = std::move(user);
    schemaPassword_ = std::move(password);
}

void TStockDAL::SetTriggerDefinerHosts(std::string productHost, std::string stockHost) {
    productDefinerHost_ = std::move(productHost);
    stockDefinerHost_ = std::move(stockHost);
}

// --- helpers -----------------------------------------------------------------------------

std::unique_ptr<TQuery> TStockDAL::Query(std::string_view name, std::string sql) {
    return NewQuery(name, connection_, std::move(sql));
}

// Puts the builder's text and parameters on a fresh query and returns its rows as a dataset;
// nullptr means the statement failed.
std::unique_ptr<TDataset> TStockDAL::Open(std::string_view name, const TSqlBuilder& sql) {
    auto query = Query(name);
    sql.ApplyTo(*query);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return QueryToDataset(*query);
}

// For statements without parameters; the text is executed as given.
std::unique_ptr<TDataset> TStockDAL::OpenPlain(std::string_view name, std::string sql) {
    auto query = Query(name);
    if (!ExecQuery(query.get(), sql))
        return nullptr;
    return QueryToDataset(*query);
}

bool TStockDAL::Exec(std::string_view name, std::string sql) {
    auto query = Query(name);
    return ExecQuery(query.get(), sql);
}

bool TStockDAL::ExecParam(TQuery& query) {
    return ExecQueryParam(&query);
}

// Runs a statement with one :ID parameter and returns the first column of its first row; a failed
// statement and a missing row both give 0, so callers cannot tell them from a real zero.
double TStockDAL::FirstNumber(std::string_view name, const std::string& sql, int id) {
    auto query = Query(name, sql);
    query->SetParam("ID", id);
    if (!ExecQueryParam(query.get()) || query->Eof())
        return 0;
    return query->AsDouble(std::size_t{0});
}

// Empty when the list is not limited, otherwise the limit clause LimitClause builds for that page.
std::string TStockDAL::Paging(bool limited, int page) {
    return limited ? LimitClause(page) : std::string();
}

// --- loading -----------------------------------------------------------------------------

std::unique_ptr<TStockItem> TStockDAL::Load(int itemId) {
    auto query = Query("LoadStockItem", "Select * From view_stock Where ID = :ID");
    query->SetParam("ID", itemId);
    // nullptr both when the read fails and when no product has that id.
    if (!ExecQueryParam(query.get()) || query->Eof())
        return nullptr;
    return TStockItem::FromRow(*query);
}

std::optional<std::vector<std::unique_ptr<TStockItem>>>
TStockDAL::Load(const std::vector<int>& itemIds) {
    // One slot per requested id, in the order given; slots for ids that are not found stay null.
    std::vector<std::unique_ptr<TStockItem>> items(itemIds.size());
    // An empty request returns an empty vector without touching the database, since an empty In
    // list is not valid SQL.
    if (itemIds.empty())
        return items;
    TSqlBuilder sql("Select * From view_stock Where ID In (");
    // Each id becomes its own bound parameter; {7, 9} gives an In list of two parameters holding 7
    // and 9.
    for (std::size_t i = 0; i < itemIds.size(); ++i)
        sql.Add(i == 0 ? "" : ", ").Add(sql.Param(std::int64_t{itemIds[i]}));
    sql.Add(")");
    auto query = Query("LoadStockItems");
    sql.ApplyTo(*query);
    // nullopt tells a failed read apart from ids that simply do not exist, which come back as null
    // slots.
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    // Rows arrive in no set order, so each row is matched against every requested position; an id
    // asked for twice fills both slots with separate items. The cost is rows times ids
    // comparisons.
    for (query->First(); !query->Eof(); query->Next()) {
        const int id = static_cast<int>(query->AsInt64("ID"));
        for (std::size_t i = 0; i < itemIds.size(); ++i)
            if (itemIds[i] == id)
                items[i] = TStockItem::FromRow(*query);
    }
    return items;
}

// Limit 1 returns a single product even when several share the supplier code; which one is left to
// the server.
std::unique_ptr<TStockItem> TStockDAL::Load(std::string_view supplierItemId) {
    auto query = Query("LoadStockItemByCode",
                       "Select * From view_stock Where PARTNER_PROD_ID = :CODE Limit 1");
    query->SetParam("CODE", supplierItemId);
    if (!ExecQueryParam(query.get()) || query->Eof())
        return nullptr;
    return TStockItem::FromRow(*query);
}

// Unlike the single Load by code, every product with the supplier code is returned; an
// ignoreItemId above zero leaves that one product out.
std::unique_ptr<TDataset> TStockDAL::LoadAll(std::string_view supplierItemId, int ignoreItemId) {
    TSqlBuilder sql("Select * From view_stock Where PARTNER_PROD_ID = ");
    sql.Add(sql.Param(std::string(supplierItemId)));
    if (ignoreItemId > 0)
        sql.Add(" And ID <> ").Add(sql.Param(std::int64_t{ignoreItemId}));
    return Open("LoadAllByCode", sql);
}

std::unique_ptr<TStockItem> TStockDAL::LoadEAN(std::string_view itemEan, bool onlyOnStock) {
    // A scanner's empty reading is refused before any query, so it never matches a product.
    if (itemEan == kEmptyEan)
        return nullptr;
    // The ids come from two index look-ups joined by UNION (an OR across the join to the
    // extra bar codes makes the server read every product); only then are their rows of the
    // view put together, main bar codes first.
    auto query = Query("LoadStockItemByEan",
                       "Select v.* From (Select ID From products Where EAN = :EAN "
                       "Union Select PROD_ID From product_ean Where EAN = :EAN) As found "
                       "Join view_stock v On v.ID = found.ID");
    query->SetParam("EAN", itemEan);
    // nullptr when neither table has the bar code or the read fails.
    if (!ExecQueryParam(query.get()) || query->Eof())
        return nullptr;
    // With onlyOnStock the first row that is a service or has positive stock wins; rows with stock
    // 0 and then 3 give the second. If none qualifies, the loop has run past the end, so the
    // cursor is moved back to the last row and that product is returned rather than nullptr.
    if (onlyOnStock) {
        for (; !query->Eof(); query->Next()) {
            if (IsOne(query->AsText("IS_SERVICE")) || query->AsDouble("STOCK") > 0)
                return TStockItem::FromRow(*query);
        }
        (void)query->MoveTo(query->RowCount() - 1);
    }
    return TStockItem::FromRow(*query);
}

// --- saving and deleting -------------------------------------------------------------------

std::int64_t TStockDAL::GetMaxID() {
    // The largest id in products, or -1 when SelectLargestId gives no value.
    return SelectLargestId(*connection_, "products", "ID").value_or(-1);
}

// Insert fails on an existing ID, which InsertNewProduct needs to detect a taken id; Replace
// overwrites the row with that ID, so every column is rewritten from item. errorKind, when given,
// receives the query's error kind even on success.
bool TStockDAL::WriteProducts(const TStockItem& item, bool insert, TDbErrorKind* errorKind) {
    auto query = Query("SaveProduct", std::string(insert ? "Insert" : "Replace")
                                          + " Into products (" + std::string(kProductColumns)
                                          + ") Values (" + std::string(kProductValues) + ")");
    query->SetParam("ID", item.Id);
    query->SetParam("IS_ACTIVE", SqlBool(item.Active));
    query->SetParam("MANUFACTURER_ID", item.ManufacturerId);
    query->SetParam("PARTNER_ID", item.PartnerId);
    query->SetParam("PARTNER_PROD_ID", item.PartnerItemId);
    query->SetParam("TYPE_ID", item.TypeId);
    query->SetParam("NAME", item.ItemName);
    query->SetParam("EAN", item.EAN);
    query->SetParam("EM", item.EM);
    query->SetParam("EM2", item.EM2);
    query->SetParam("SELL_FACTOR", item.SellFactor);
    query->SetParam("IS_SERVICE", SqlBool(item.IsService));
    query->SetParam("BOM", item.BillOfMaterials);
    BindDateTime(*query, "DATE_ENTRY", item.EntryDate);
    query->SetParam("DESCRIPTION", item.Description);
    query->SetParam("LOCATION", item.Location);
    query->SetParam("PARAM1", item.Param1);
    query->SetParam("PARAM2", item.Param2);
    query->SetParam("PARAM3", item.Param3);
    query->SetParam("PARAM4", item.Param4);
    query->SetParam("PARAM5", item.Param5);
    query->SetParam("PARAM6", item.Param6);
    query->SetParam("LOT_NUMBER", item.LotNumber);
    const bool ok = ExecParam(*query);
    if (errorKind)
        *errorKind = query->LastErrorKind();
    return ok;
}

bool TStockDAL::InsertNewProduct(TStockItem& item) {
    // InsertWithNextId hands in a candidate id. The callback writes it into item.Id before the
    // insert, so the tables written later use the same id, and it reports a duplicate key apart
    // from other failures, so a taken id can be told from a broken write.
    const auto id = InsertWithNextId(*connection_, "products", "ID", [&](std::int64_t next) {
        item.Id = static_cast<int>(next);
        TDbErrorKind error = TDbErrorKind::None;
        if (WriteProducts(item, true, &error))
            return TInsertOutcome::Inserted;
        return error == TDbErrorKind::DuplicateKey ? TInsertOutcome::DuplicateKey
                                                   : TInsertOutcome::Failed;
    });
    // Only whether an id was obtained is reported; item.Id already holds it.
    return id.has_value();
}

// Returns the saved product's id, or 0 when the save failed.
int TStockDAL::SaveSP(TStockItem& item, bool saveInfo, bool savePrice, bool saveStock,
                      bool saveIstat) {
    // Two tills creating products at once can deadlock on the new rows; the server then undid
    // our whole transaction, so a save that owns its transaction simply runs again.
    constexpr int kDeadlockAttempts = 3;
    // Read once before the first attempt. Inside a caller's transaction a deadlock has undone the
    // caller's work too, so repeating only this save would not restore it, and the 0 is returned
    // at once.
    const bool ownTransaction = connection_->TransactionDepth() == 0;
    for (int attempt = 1;; ++attempt) {
        bool deadlocked = false;
        const int id = SaveOnce(item, saveInfo, savePrice, saveStock, saveIstat, deadlocked);
        // A deadlock on attempts 1 and 2 followed by success on attempt 3 returns the id; a third
        // deadlock returns 0. A failure that is not a deadlock returns 0 without another attempt.
        if (id > 0 || !deadlocked || !ownTransaction || attempt == kDeadlockAttempts)
            return id;
        LogMessage(TLogLevel::Warning, "(SaveSP) deadlock, saving the product again");
    }
}

int TStockDAL::SaveOnce(TStockItem& item, bool saveInfo, bool savePrice, bool saveStock,
                        bool saveIstat, bool& deadlocked) {
    // Kept so that a failed save hands back the item with the id it came with, such as 0 for a new
    // product, instead of an id that was never committed.
    const int originalId = item.Id;
    // All product tables or none: a product row without its prices would be an orphan that a
    // second attempt duplicates.
    TTransaction transaction(*connection_);
    // Every step below runs only while ok holds, so the first failure skips the rest and leads to
    // the rollback.
    bool ok = transaction.Active();
    // A product without an id is new: all its tables are written whatever the flags say, so none
    // of its rows is missing.
    if (ok && item.Id <= 0) {
        saveInfo = savePrice = saveStock = saveIstat = true;
        ok = InsertNewProduct(item);
    } else if (ok && saveInfo) {
        // An existing product's main row is rewritten only when saveInfo asks for it.
        ok = WriteProducts(item, false, nullptr);
    }
    // Prices, stock, istat and dimensions are written with Replace by PROD_ID, so each step writes
    // the product's row whether or not one existed before.
    if (ok && savePrice) {
        auto query = Query("SaveProductPrices",
                           "Replace Into product_prices (PROD_ID, PRICE_PURCHASE_NOTAX, "
                           "PRICE_PURCHASE, PRICE_PURCHASE_ORI, PRICE_RETAIL, TAX, TAX_IN, "
                           "DEFAULT_REBATE, DATE_CHANGE) Values (:ID, :PRICE_PURCHASE_NOTAX, "
                           ":PRICE_PURCHASE, :PRICE_PURCHASE_ORI, :PRICE_RETAIL, :TAX, :TAX_IN, "
                           ":DEFAULT_REBATE, :DATE_CHANGE)");
        query->SetParam("ID", item.Id);
        BindMoney(*query, "PRICE_PURCHASE_NOTAX", item.PricePurchaseNoTax);
        BindMoney(*query, "PRICE_PURCHASE", item.PricePurchase());
        BindMoney(*query, "PRICE_PURCHASE_ORI", item.PricePurchaseOri);
        BindMoney(*query, "PRICE_RETAIL", item.PriceRetail());
        query->SetParam("TAX", item.Tax());
        query->SetParam("TAX_IN", item.TaxIn());
        query->SetParam("DEFAULT_REBATE", item.DefaultRebate);
        BindDateTime(*query, "DATE_CHANGE", item.LastChangeDate);
        ok = ExecParam(*query);
    }
    if (ok && saveStock) {
        auto query = Query("SaveProductStock",
                           "Replace Into product_stock (PROD_ID, STOCK, STOCK_MIN, STOCK_OPT, "
                           "KONSIG_FROM, KONSIG_TO) Values (:ID, :STOCK, :STOCK_MIN, :STOCK_OPT, "
                           ":KONSIG_FROM, :KONSIG_TO)");
        query->SetParam("ID", item.Id);
        query->SetParam("STOCK", item.Stock);
        query->SetParam("STOCK_MIN", item.StockMinimal);
        query->SetParam("STOCK_OPT", item.StockOptimal);
        query->SetParam("KONSIG_FROM", item.StockKonsigFrom);
        query->SetParam("KONSIG_TO", item.StockKonsigTo);
        ok = ExecParam(*query);
    }
    // Services get no istat or dimension rows; a product that becomes a service keeps any rows it
    // already had.
    if (ok && !item.IsService && saveIstat) {
        auto query = Query("SaveProductIstat",
                           "Replace Into product_istat (PROD_ID, ISTAT_CODE, COUNTRY_ORIGIN) "
                           "Values (:ID, :ISTAT_CODE, :COUNTRY_ORIGIN)");
        query->SetParam("ID", item.Id);
        query->SetParam("ISTAT_CODE", item.IstatCode);
        query->SetParam("COUNTRY_ORIGIN", item.IstatCountryCreate);
        ok = ExecParam(*query);
    }
    // Dimensions and packaging weights count as product info, so they follow saveInfo rather than
    // a flag of their own.
    if (ok && !item.IsService && saveInfo) {
        auto query =
            Query("SaveProductDim",
                  "Replace Into product_dim (PROD_ID, WEIGHT, X, Y, Z, WEIGHT_PACK_PAPER, "
                  "WEIGHT_PACK_PLASTIC, WEIGHT_PACK_WOOD, WEIGHT_PACK_METAL, WEIGHT_PACK_GLASS, "
                  "WEIGHT_PACK_OTHER) Values (:ID, :WEIGHT, :X, :Y, :Z, :PAPER, :PLASTIC, :WOOD, "
                  ":METAL, :GLASS, :OTHER)");
        query->SetParam("ID", item.Id);
        query->SetParam("WEIGHT", item.Weight);
        query->SetParam("X", item.X);
        query->SetParam("Y", item.Y);
        query->SetParam("Z", item.Z);
        query->SetParam("PAPER", item.WeightPackPaper);
        query->SetParam("PLASTIC", item.WeightPackPlastic);
        query->SetParam("WOOD", item.WeightPackWood);
        query->SetParam("METAL", item.WeightPackMetal);
        query->SetParam("GLASS", item.WeightPackGlass);
        query->SetParam("OTHER", item.WeightPackOther);
        ok = ExecParam(*query);
    }
    // Commit is itself a step that can fail, and its failure takes the same path as the others.
    if (ok)
        ok = transaction.Commit();
    if (!ok) {
        // The error kind is read before the rollback, so it describes the failed step; SaveSP
        // decides on it whether to try again.
        deadlocked = connection_->LastErrorKind() == TDbErrorKind::Deadlock;
        transaction.Rollback();
        LogMessage(TLogLevel::Error, "Error while saving product ID=" + std::to_string(item.Id));
        // A product whose rows did not all reach the database is still unsaved.
        item.Id = originalId;
        return 0;
    }
    return item.Id;
}

bool TStockDAL::ProcessProduct(int itemId) {
    auto query = Query("ProcessProduct", "Call ProcessProduct(:ID)");
    query->SetParam("ID", itemId);
    return ExecParam(*query);
}

// With ownTransaction the six deletes commit together or not at all; without it they run in the
// caller's transaction and nothing is committed here, so the caller decides.
bool TStockDAL::Delete(int itemId, bool ownTransaction) {
    std::optional<TTransaction> transaction;
    if (ownTransaction) {
        transaction.emplace(*connection_);
        if (!transaction->Active())
            return false;
    }
    // The main row in products is deleted first; the other tables are cleared by PROD_ID.
    static constexpr std::string_view kStatements[] = {
        "Delete From products Where ID = :ID",
        "Delete From product_stock Where PROD_ID = :ID",
        "Delete From product_prices Where PROD_ID = :ID",
        "Delete From product_istat Where PROD_ID = :ID",
        "Delete From product_dim Where PROD_ID = :ID",
        "Delete From product_ean Where PROD_ID = :ID",
    };
    for (const auto statement : kStatements) {
        auto query = Query("DeleteProduct", std::string(statement));
        query->SetParam("ID", itemId);
        if (!ExecParam(*query))
            return false; // the guard rolls back
    }
    // Without an own transaction success is reported here; otherwise the result of the commit.
    return !transaction || transaction->Commit();
}

bool TStockDAL::DeleteAll() {
    // product_stock keeps its rows: the stock routines keep it current.
    TTransaction transaction(*connection_);
    // The && chain stops at the first failing statement, and the guard then rolls back the deletes
    // before it.
    return transaction.Active() && Exec("DeleteAllProducts", "Delete From products")
           && Exec("DeleteAllProducts", "Delete From product_prices")
           && Exec("DeleteAllProducts", "Delete From product_istat")
           && Exec("DeleteAllProducts", "Delete From product_dim")
           && Exec("DeleteAllProducts", "Delete From product_ean") && transaction.Commit();
}

// --- single values ---------------------------------------------------------------------------

bool TStockDAL::Exists(std::string_view name) {
    // Upper on both sides makes the name check ignore letter case, so "Box" matches "BOX".
    auto query =
        Query("ProductExists", "Select ID From products Where Upper(NAME) = Upper(:NAME) Limit 1");
    query->SetParam("NAME", name);
    // A failed query also gives false, the same as no match.
    return ExecParam(*query) && !query->Eof();
}

double TStockDAL::GetStock(int itemId) {
    return FirstNumber("GetStock", "Select STOCK From view_stock Where ID = :ID", itemId);
}

double TStockDAL::GetKonsigFrom(int itemId) {
    return FirstNumber("GetKonsigFrom", "Select KONSIG_FROM From view_stock Where ID = :ID",
                       itemId);
}

double TStockDAL::GetKonsigTo(int itemId) {
    return FirstNumber("GetKonsigTo", "Select KONSIG_TO From view_stock Where ID = :ID", itemId);
}

// Reads product_prices directly, so a product without a price row gives 0.
double TStockDAL::GetPricePurchase(int productId) {
    return FirstNumber("GetPricePurchase",
                       "Select PRICE_PURCHASE From product_prices Where PROD_ID = :ID", productId);
}

double TStockDAL::GetRetailPrice(int productId) {
    return FirstNumber("GetRetailPrice",
                       "Select PRICE_RETAIL From product_prices Where PROD_ID = :ID", productId);
}

// Looks only at the extra bar codes in product_ean, not at the main EAN column of products.
std::optional<int> TStockDAL::GetProductIdFromEan(std::string_view ean) {
    auto query =
        Query("GetProductIdFromEan", "Select PROD_ID From product_ean Where EAN = :EAN Limit 1");
    query->SetParam("EAN", ean);
    if (!ExecParam(*query) || query->Eof())
        return std::nullopt;
    return static_cast<int>(query->AsInt64(std::size_t{0}));
}

// 0 both for an empty table and for a failed count.
std::int64_t TStockDAL::GetTotalProductCount() {
    auto query = Query("GetTotalProductCount");
    if (!ExecQuery(query.get(), "Select Count(*) From products") || query->Eof())
        return 0;
    return query->AsInt64(std::size_t{0});
}

// Services are left out, so only stocked goods are counted.
std::int64_t TStockDAL::GetTotalStockItems() {
    auto query = Query("GetTotalStockItems");
    if (!ExecQuery(query.get(), "Select Count(*) From products Where IS_SERVICE <> \"1\"")
        || query->Eof())
        return 0;
    return query->AsInt64(std::size_t{0});
}

namespace {
// All sums are over non-service rows. SUM_RETAIL_TAX adds the tax percentage: stock 2, retail 10
// and tax 20 give 2 × 10 × 1.2 = 24.
constexpr std::string_view kStockValueSelect =
    "Select Sum(STOCK * PRICE_PURCHASE_NOTAX) As SUM_PURCHASE_NOTAX, "
    "Sum(STOCK * PRICE_PURCHASE) As SUM_PURCHASE, Sum(STOCK * PRICE_RETAIL) As SUM_RETAIL, "
    "Sum(STOCK * PRICE_RETAIL * (1 + TAX / 100)) As SUM_RETAIL_TAX "
    "From view_stock Where IS_SERVICE <> \"1\"";
} // namespace

std::unique_ptr<TDataset> TStockDAL::GetTotalStockValue() {
    return OpenPlain("GetTotalStockValue", std::string(kStockValueSelect));
}

// Returns the same four sums as GetTotalStockValue, with and without tax.
std::unique_ptr<TDataset> TStockDAL::GetTotalStockNoTaxValue() {
    return OpenPlain("GetTotalStockNoTaxValue", std::string(kStockValueSelect));
}

// The same sums, restricted to products whose stock is below zero.
std::unique_ptr<TDataset> TStockDAL::GetNegativeStockNoTaxValue() {
    return OpenPlain("GetNegativeStockNoTaxValue",
                     std::string(kStockValueSelect) + " And STOCK < 0");
}

// Returns whole product_stock rows, not sums, for every product whose KONSIG_FROM is not zero,
// negative values included.
std::unique_ptr<TDataset> TStockDAL::GetTotalKonsigFromItems() {
    return OpenPlain("GetTotalKonsigFromItems",
                     "Select * From product_stock Where KONSIG_FROM <> 0");
}

// --- lists -------------------------------------------------------------------------------------

bool TStockDAL::IsSingleSelect(std::string_view sql) {
    // Accepts only text that starts with SELECT after any blanks and then has no separator,
    // comment or INTO outside quotes. "Select a From t; Drop Table t" is refused at the semicolon,
    // "Select a Into @x From t" at INTO, while a semicolon inside quotes is skipped over.
    std::size_t pos = 0;
    while (pos < sql.size() && std::isspace(static_cast<unsigned char>(sql[pos])))
        ++pos;
    if (UpperWord(sql, pos) != "SELECT")
        return false;
    while (pos < sql.size()) {
        const char c = sql[pos];
        if (c == '\'' || c == '"' || c == '`') {
            // Quoted text or name: skip to the closing quote (doubled or escaped quotes stay
            // inside).
            ++pos;
            while (pos < sql.size()) {
                // A backslash skips the next character inside quoted text and double-quoted names,
                // but not inside backticks, where MySQL gives it no escaping meaning.
                if (sql[pos] == '\\' && c != '`') {
                    pos += 2;
                    continue;
                }
                if (sql[pos] == c) {
                    if (pos + 1 < sql.size() && sql[pos + 1] == c) {
                        pos += 2;
                        continue;
                    }
                    break;
                }
                ++pos;
            }
            if (pos >= sql.size())
                return false; // unterminated
            ++pos;
            continue;
        }
        // A semicolon could start a second statement and # opens a line comment, so either refuses
        // the text wherever it stands outside quotes.
        if (c == ';' || c == '#')
            return false;
        if ((c == '/' || c == '-') && pos + 1 < sql.size()
            && (sql[pos + 1] == '*' || (c == '-' && sql[pos + 1] == '-')))
            return false;
        // Words are read whole, so a column named INTO_DATE is one word and passes, while a lone
        // INTO is refused.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const auto word = UpperWord(sql, pos);
            if (word == "INTO")
                return false;
            continue;
        }
        ++pos;
    }
    return true;
}

// nullopt only for a custom list whose setting fails the check; the callers then return no
// dataset.
std::optional<std::string> TStockDAL::Source(bool customList) {
    // products_view exists only in large-list mode, where ChangeListSize has built it.
    if (!customList)
        return std::string(isLargeList_ ? "products_view" : "view_stock");
    const auto custom = tables_->GetVariable("STOCK_CUSTOM_VIEW", "");
    if (!IsSingleSelect(custom)) {
        LogMessage(TLogLevel::Error,
                   "(View) STOCK_CUSTOM_VIEW is not a single SELECT; custom list refused");
        return std::nullopt;
    }
    // Wrapped as a derived table so that the filters and order added by the callers apply to its
    // rows; MySQL requires the alias.
    return "(" + custom + ") As custom_list";
}

// Returns an Or group of Like tests over the search columns, with the text bound once as %text%,
// or an empty string for empty text so the caller adds no Where. For "123" it starts with ID = 123
// and EAN Like %123%, and with bar code search on it also matches any product with an extra bar
// code containing 123.
std::string TStockDAL::SearchCondition(std::string_view text, TSqlBuilder& sql) const {
    if (text.empty())
        return {};
    // Every Like below reuses this one parameter.
    const auto like = sql.Param("%" + std::string(text) + "%");
    std::vector<std::string> alternatives;
    const bool numeric = IsDigits(text);
    if (numeric) {
        std::int64_t id = 0;
        // A digit string too long for int64 makes from_chars report an out-of-range error, and ID
        // is then compared with the text instead.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
        alternatives.push_back(
            "ID = " + (error == std::errc() ? sql.Param(id) : sql.Param(std::string(text))));
        alternatives.push_back("EAN Like " + like);
    }
    for (const auto column : kSearchColumnsHead)
        alternatives.push_back(std::string(column) + " Like " + like);
    if (!isLargeList_)
        alternatives.push_back("TYPE_DESCRIPTION Like " + like);
    for (const auto column : kSearchColumnsTail)
        alternatives.push_back(std::string(column) + " Like " + like);
    std::string condition = "(" + JoinConditions(false, alternatives, " Or ") + ")";
    // Only numeric text, and only with PROD_SEARCH_EAN on, also matches products through their
    // extra bar codes; the subquery sits outside the inner parentheses so the whole stays one Or
    // group.
    if (numeric && searchEan_)
        condition = "(" + condition + " Or ID In (Select PROD_ID From product_ean Where EAN Like "
                    + like + "))";
    return condition;
}

// Builds the same kind of condition as SearchCondition but over the products table alone, where
// manufacturer, partner and type are stored as ids and their names are found through subqueries.
// It has no check for empty text; View calls it only with a non-empty filter.
std::string TStockDAL::ProductSearchCondition(std::string_view text, TSqlBuilder& sql) const {
    const auto like = sql.Param("%" + std::string(text) + "%");
    std::vector<std::string> alternatives;
    const bool numeric = IsDigits(text);
    if (numeric) {
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
        alternatives.push_back(
            "ID = " + (error == std::errc() ? sql.Param(id) : sql.Param(std::string(text))));
        alternatives.push_back("EAN Like " + like);
    }
    // The same columns as the view's, each where it is stored; the names of partners and
    // types are matched in their small tables first.
    alternatives.push_back("MANUFACTURER_ID In (Select ID From partners Where NAME Like " + like
                           + ")");
    alternatives.push_back("PARTNER_ID In (Select ID From partners Where NAME Like " + like + ")");
    alternatives.push_back("PARTNER_PROD_ID Like " + like);
    alternatives.push_back("Trim(PARTNER_PROD_ID) Like " + like);
    alternatives.push_back("NAME Like " + like);
    alternatives.push_back("DESCRIPTION Like " + like);
    alternatives.push_back("TYPE_ID In (Select ID From type_product Where DESCRIPTION Like " + like
                           + ")");
    for (const auto column : kSearchColumnsTail)
        alternatives.push_back(std::string(column) + " Like " + like);
    if (numeric && searchEan_)
        alternatives.push_back("ID In (Select PROD_ID From product_ean Where EAN Like " + like
                               + ")");
    return "(" + JoinConditions(false, alternatives, " Or ") + ")";
}

std::unique_ptr<TDataset> TStockDAL::View(std::string_view filter, bool limited, int page,
                                          TStockOrder orderBy, bool customList) {
    const auto source = Source(customList);
    if (!source)
        return nullptr;
    TSqlBuilder sql;
    // The fast path needs the plain view as source and a non-empty filter, and is not taken for
    // StockDescending because STOCK is not a column of products, so the inner select could not
    // order by it.
    if (!customList && !isLargeList_ && !filter.empty()
        && orderBy != TStockOrder::StockDescending) {
        // Over the joined view every row is put together before the text is compared, which
        // costs seconds on a large schema. The ids are found in the product table alone and
        // only the page found is read from the view.
        const auto search = ProductSearchCondition(filter, sql);
        // The inner select orders and pages the ids within products; MySQL does not accept Limit
        // directly inside an In subquery, hence the derived table found around it. The order is
        // applied again outside because In keeps no order: page 2 by name picks those ids, and
        // their view rows are sorted by name once more.
        sql.SetText("Select * From view_stock Where ID In (Select ID From (Select ID From "
                    "products Where "
                    + search + StockOrderClause(orderBy) + Paging(limited, page) + ") As found)"
                    + StockOrderClause(orderBy));
        return Open("ViewProducts", sql);
    }
    // Otherwise the search runs over the chosen source as a plain Where.
    const auto search = SearchCondition(filter, sql);
    sql.SetText("Select * From " + *source + (search.empty() ? "" : " Where " + search)
                + StockOrderClause(orderBy) + Paging(limited, page));
    return Open("ViewProducts", sql);
}

std::unique_ptr<TDataset> TStockDAL::View(std::string_view filter, TStockFilterMode mode,
                                          const TListConditions& extraFilter, bool limited,
                                          int page, TStockOrder orderBy, int partnerId) {
    using enum TStockFilters;
    // fCustomView selects the custom source; nullptr when its setting is refused.
    const auto source = Source(mode.Has(fCustomView));
    if (!source)
        return nullptr;
    TSqlBuilder sql;
    // anyOf collects alternatives joined by Or into one condition, allOf conditions that must all
    // hold; fServices with fKonsigFrom keeps services or products with consignment in.
    std::vector<std::string> anyOf;
    // Custom views get their own stock test below instead. With fServices this test also keeps
    // services and bill-of-material products, with fBelowZero any nonzero stock, and otherwise
    // only goods with positive stock.
    if (mode.Has(fOnStock) && !mode.Has(fCustomView)) {
        if (mode.Has(fServices))
            anyOf.emplace_back("(STOCK > 0 Or IS_SERVICE = \"1\" Or BOM <> 0)");
        else if (mode.Has(fBelowZero))
            anyOf.emplace_back("(STOCK <> 0 Or BOM <> 0)");
        else
            anyOf.emplace_back("(STOCK > 0 And IS_SERVICE <> \"1\")");
    }
    // Services or material alone restricts the kind of product; both or neither leave it open.
    if (mode.Has(fServices) && !mode.Has(fMaterial))
        anyOf.emplace_back("IS_SERVICE = \"1\"");
    if (mode.Has(fMaterial) && !mode.Has(fServices))
        anyOf.emplace_back("IS_SERVICE <> \"1\"");
    if (mode.Has(fKonsigFrom))
        anyOf.emplace_back("KONSIG_FROM > 0");
    if (mode.Has(fKonsigTo))
        anyOf.emplace_back("KONSIG_TO > 0");
    if (mode.Has(fCompex))
        anyOf.emplace_back("BOM > 0");
    // A custom view keeps rows located in the current schema, in customViewSchema_ when that is
    // set, or with stock.
    if (mode.Has(fCustomView)) {
        std::string custom = "(LOCATION = Database()";
        if (!customViewSchema_.empty())
            custom += " Or LOCATION = " + sql.Param(customViewSchema_);
        anyOf.push_back(custom + " Or STOCK > 0)");
    }

    std::vector<std::string> allOf;
    const auto search = SearchCondition(filter, sql);
    if (!search.empty())
        allOf.push_back(search);
    if (!anyOf.empty())
        allOf.push_back("(" + JoinConditions(false, anyOf, " Or ") + ")");
    // Both consignment directions together additionally restrict the list to non-services, on top
    // of the Or group above.
    if (mode.Has(fKonsigFrom) && mode.Has(fKonsigTo))
        allOf.emplace_back("IS_SERVICE <> \"1\"");
    // Extra conditions are checked against the stock columns; any that fails the check makes the
    // whole list nullptr rather than being dropped.
    const auto extra = sql.Conditions(extraFilter, TStockColumn::All());
    if (!extra)
        return nullptr;
    allOf.insert(allOf.end(), extra->begin(), extra->end());
    // Bills are either the only rows or left out; the Is Null test keeps products without
    // TYPE_PARAMS, which the <> test alone would drop, since a comparison with NULL is never true.
    if (mode.Has(fBills))
        allOf.emplace_back("TYPE_PARAMS = \"BILL\"");
    else
        allOf.emplace_back("(TYPE_PARAMS Is Null Or TYPE_PARAMS <> \"BILL\")");
    if (mode.Has(fActive))
        allOf.emplace_back("IS_ACTIVE = \"1\"");
    if (mode.Has(fOnlyPublic))
        allOf.emplace_back("IS_PUBLIC = \"1\"");
    if (mode.Has(fBelowMinimal))
        allOf.emplace_back("(STOCK <= STOCK_MIN And STOCK_MIN > 0)");
    // With fOnStock, fBelowZero has already widened the stock test above, so STOCK < 0 is added
    // only without it.
    if (mode.Has(fBelowZero) && !mode.Has(fOnStock))
        allOf.emplace_back("STOCK < 0");
    // Zero or below means no partner filter.
    if (partnerId > 0)
        allOf.push_back("PARTNER_ID = " + sql.Param(std::int64_t{partnerId}));
    sql.SetText("Select * From " + *source + JoinConditions(true, allOf, " And ")
                + StockOrderClause(orderBy) + Paging(limited, page));
    return Open("ViewProductsFiltered", sql);
}

std::unique_ptr<TDataset> TStockDAL::View(std::string_view field, std::string_view value,
                                          bool limited, int page, TStockOrder orderBy) {
    // Always the standard source, never the custom view.
    const auto source = Source(false);
    if (!source)
        return nullptr;
    TSqlBuilder sql;
    // A % anywhere in the value switches to Like: "AB%" matches every value starting with AB,
    // while "AB" must match exactly.
    const bool like = value.find('%') != std::string_view::npos;
    // The field name is checked against the stock columns; an unknown name yields nullptr.
    const auto condition = sql.Condition(
        {std::string(field), like ? TListCompare::Like : TListCompare::Equal, std::string(value)},
        TStockColumn::All());
    if (!condition)
        return nullptr;
    sql.SetText("Select * From " + *source + " Where " + *condition + StockOrderClause(orderBy)
                + Paging(limited, page));
    return Open("ViewProductsByField", sql);
}

// Reads view_stock even in large-list mode and adds no order; nullptr when a condition fails the
// column check.
std::unique_ptr<TDataset> TStockDAL::ViewSql(const TListConditions& where, bool limited, int page) {
    TSqlBuilder sql;
    const auto conditions = sql.Conditions(where, TStockColumn::All());
    if (!conditions)
        return nullptr;
    sql.SetText("Select * From view_stock" + JoinConditions(true, *conditions, " And ")
                + Paging(limited, page));
    return Open("ViewProductsSql", sql);
}

std::unique_ptr<TDataset> TStockDAL::ViewProductsEAN(int prodId) {
    TSqlBuilder sql("Select * From product_ean Where PROD_ID = ");
    sql.Add(sql.Param(std::int64_t{prodId})).Add(" Order By EAN");
    return Open("ViewProductsEAN", sql);
}

// --- small updates -----------------------------------------------------------------------------

bool TStockDAL::AddProductEan(int prodId, std::string_view ean) {
    auto query =
        Query("AddProductEan", "Replace Into product_ean (PROD_ID, EAN) Values (:ID, :EAN)");
    query->SetParam("ID", prodId);
    query->SetParam("EAN", ean);
    return ExecParam(*query);
}

bool TStockDAL::DeleteProductEan(int prodId, std::string_view ean) {
    auto query =
        Query("DeleteProductEan", "Delete From product_ean Where PROD_ID = :ID And EAN = :EAN");
    query->SetParam("ID", prodId);
    query->SetParam("EAN", ean);
    return ExecParam(*query);
}

bool TStockDAL::DeleteProductEanAll(int prodId) {
    auto query = Query("DeleteProductEanAll", "Delete From product_ean Where PROD_ID = :ID");
    query->SetParam("ID", prodId);
    return ExecParam(*query);
}

// Changes only the main EAN in products; extra bar codes in product_ean stay as they are.
bool TStockDAL::UpdateItemEAN(int itemId, std::string_view ean) {
    auto query = Query("UpdateItemEAN", "Update products Set EAN = :VALUE Where ID = :ID");
    query->SetParam("ID", itemId);
    query->SetParam("VALUE", ean);
    return ExecParam(*query);
}

bool TStockDAL::UpdateItemActive(int itemId, bool active) {
    auto query = Query("UpdateItemActive", "Update products Set IS_ACTIVE = :VALUE Where ID = :ID");
    query->SetParam("ID", itemId);
    query->SetParam("VALUE", SqlBool(active));
    return ExecParam(*query);
}

bool TStockDAL::UpdateLotNumber(int itemId, std::string_view lotNumber) {
    auto query = Query("UpdateLotNumber", "Update products Set LOT_NUMBER = :VALUE Where ID = :ID");
    query->SetParam("ID", itemId);
    query->SetParam("VALUE", lotNumber);
    return ExecParam(*query);
}

bool TStockDAL::UpdateProductsSupplier(int docUniq) {
    auto query = Query("UpdateProductsSupplier", "Call UpdateProductsSupplier(:DOC_UNIQ)");
    query->SetParam("DOC_UNIQ", docUniq);
    return ExecParam(*query);
}

bool TStockDAL::UpdateLocation(int docUniq, std::string_view location) {
    auto query = Query("UpdateLocation", "Call UpdateProductsSupplierEx(:DOC_UNIQ, :LOCATION)");
    query->SetParam("DOC_UNIQ", docUniq);
    query->SetParam("LOCATION", location);
    return ExecParam(*query);
}

// A document id of zero or below clears nothing and counts as success without a query.
bool TStockDAL::RemoveBOM(int docId) {
    if (docId <= 0)
        return true;
    // Every product linked to that document as its bill of materials loses the link.
    auto query = Query("RemoveBOM", "Update products Set BOM = 0 Where BOM = :ID");
    query->SetParam("ID", docId);
    return ExecParam(*query);
}

// --- stock quantities -----------------------------------------------------------------------

bool TStockDAL::InvalidateDocumentStock(int docUniq, bool konsig) {
    // The flag is passed to the routine as 1 or 0.
    auto query = Query("RemoveDocFromStock", "Call RemoveDocFromStock(:DOC_ID, :KONSIG)");
    query->SetParam("DOC_ID", docUniq);
    query->SetParam("KONSIG", konsig ? 1 : 0);
    return ExecParam(*query);
}

// The last inventory date is turned into local seconds and then into SQL date text, which is
// logged with the other arguments and passed on as text.
bool TStockDAL::RecalcDocStocks(int docId, bool recalcKonsig, TDateTime lastInveDate) {
    const auto inveDate = SqlDateTime(lastInveDate.ToLocalSeconds());
    LogMessage(TLogLevel::Debug, "(RecalcDocStock) DOC_ID=" + std::to_string(docId)
                                     + ", RECALC_KONSIG=" + (recalcKonsig ? "1" : "0")
                                     + ", INVE_DATE=" + inveDate);
    auto query =
        Query("RecalcDocStock", "Call RecalcDocStock(:DOC_ID, :RECALC_KONSIG, :INVE_DATE)");
    query->SetParam("DOC_ID", docId);
    query->SetParam("RECALC_KONSIG", SqlBool(recalcKonsig));
    query->SetParam("INVE_DATE", inveDate);
    return ExecParam(*query);
}

bool TStockDAL::RecalcProductStocks(int itemId) {
    // GetProductStock recomputes the stock on the server; a product without a product_stock row is
    // not touched, since Update changes only existing rows.
    auto query = Query("RecalcProductStocks",
                       "Update product_stock Set STOCK = GetProductStock(:PROD_ID, 0) "
                       "Where PROD_ID = :PROD_ID");
    query->SetParam("PROD_ID", itemId);
    return ExecParam(*query);
}

bool TStockDAL::SetStocksFromDoc(int docUniq) {
    // Each product on the document gets the quantity of its document line as stock; products not
    // on the document keep theirs.
    auto query = Query("SetStocksFromDoc",
                       "Update product_stock s Join doc_items i On i.PRODUCT_ID = s.PROD_ID "
                       "Set s.STOCK = i.QTY Where i.HEADER_ID = :DOC_ID");
    query->SetParam("DOC_ID", docUniq);
    return ExecParam(*query);
}

// Without deleteKonsig the consignment quantities are kept.
bool TStockDAL::ClearAllStocks(bool deleteKonsig) {
    return Exec("ClearAllStocks", deleteKonsig ? "Update product_stock Set STOCK = 0, "
                                                 "KONSIG_FROM = 0, KONSIG_TO = 0"
                                               : "Update product_stock Set STOCK = 0");
}

// True if any document line uses the product; a failed query gives false.
bool TStockDAL::CheckIfUsed(int productId) {
    auto query = Query("CheckIfUsed", "Select 1 From doc_items Where PRODUCT_ID = :ID Limit 1");
    query->SetParam("ID", productId);
    return ExecParam(*query) && !query->Eof();
}

// Needs both a positive BOM and an existing document header with that id, so a link to a document
// that no longer exists counts as none.
bool TStockDAL::CheckProductHasBillOfMaterials(int productId) {
    auto query = Query("CheckProductHasBillOfMaterials",
                       "Select 1 From products p Join doc_headers h On h.ID = p.BOM "
                       "Where p.ID = :ID And p.BOM > 0 Limit 1");
    query->SetParam("ID", productId);
    return ExecParam(*query) && !query->Eof();
}

// Lists the DOC_UNIQ of every document that is some product's bill of materials and has a line
// with this product; empty both when there is none and when the query fails.
std::vector<std::string> TStockDAL::CheckProductIsInBillOfMaterials(int productId) {
    std::vector<std::string> documents;
    auto query = Query("CheckProductIsInBillOfMaterials",
                       "Select Distinct h.DOC_UNIQ From doc_items i "
                       "Join view_headers h On h.ID = i.HEADER_ID "
                       "Join products p On p.BOM = h.ID Where i.PRODUCT_ID = :ID");
    query->SetParam("ID", productId);
    if (!ExecParam(*query))
        return documents;
    for (; !query->Eof(); query->Next())
        documents.push_back(query->AsText(std::size_t{0}));
    return documents;
}

// --- serial numbers and bar codes -----------------------------------------------------------

std::optional<TFactorySerialNumber> TStockDAL::GetLastSerial(std::string_view ean) {
    // nullopt when the bar code has no series row yet or the read fails.
    auto query = Query("GetLastSerial",
                       "Select LAST_YEAR, LAST_SERIE, LAST_SN, MAX_ITEMS From product_series "
                       "Where EAN = :EAN");
    query->SetParam("EAN", ean);
    if (!ExecParam(*query) || query->Eof())
        return std::nullopt;
    TFactorySerialNumber serial;
    serial.Year = static_cast<int>(query->AsInt64("LAST_YEAR"));
    serial.Serie = static_cast<int>(query->AsInt64("LAST_SERIE"));
    serial.SerialNumber = static_cast<int>(query->AsInt64("LAST_SN"));
    serial.SerieSize = static_cast<int>(query->AsInt64("MAX_ITEMS"));
    return serial;
}

// Writes all four counters and IS_ACTIVE "1" with Replace, so the stored series is active after
// every call.
bool TStockDAL::SetLastSerial(std::string_view ean, const TFactorySerialNumber& serial) {
    auto query =
        Query("SetLastSerial",
              "Replace Into product_series (EAN, LAST_YEAR, LAST_SERIE, LAST_SN, "
              "MAX_ITEMS, IS_ACTIVE) Values (:EAN, :YEAR, :SERIE, :SN, :MAX_ITEMS, \"1\")");
    query->SetParam("EAN", ean);
    query->SetParam("YEAR", serial.Year);
    query->SetParam("SERIE", serial.Serie);
    query->SetParam("SN", serial.SerialNumber);
    query->SetParam("MAX_ITEMS", serial.SerieSize);
    return ExecParam(*query);
}

// Weights the digits 1 and 3 from the left and returns what brings the sum up to a multiple of
// ten. For width 13 even positions weigh 3: "123456789012" gives 26 + 3 × 22 = 92 and so 8. For
// width 8 odd positions weigh 3: "1234567" gives 3 × 16 + 12 = 60 and so 0.
int TStockDAL::EanCheckDigit(std::string_view digits, int width) {
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const int digit = digits[i] - '0';
        const bool evenPosition = (i + 1) % 2 == 0;
        const bool heavy = width == 8 ? !evenPosition : evenPosition;
        sum += heavy ? 3 * digit : digit;
    }
    return sum % 10 == 0 ? 0 : 10 - sum % 10;
}

std::string TStockDAL::CreateEanCode(int width, std::string_view prefix, std::int64_t seed) {
    // Without a seed the next free product id is used; an empty code is returned when GetMaxID
    // gives -1.
    if (seed <= 0) {
        const auto maxId = GetMaxID();
        if (maxId < 0)
            return {};
        seed = maxId + 1;
    }
    // The code is the prefix, then the seed padded by PadNumber to width − 3, then the check
    // digit, so a two-digit prefix with width 13 gives 2 + 10 + 1 digits.
    std::string code = std::string(prefix) + PadNumber(seed, width - 3);
    return code + std::to_string(EanCheckDigit(code, width));
}

// --- large lists ------------------------------------------------------------------------------

void TStockDAL::SetIsLargeList(bool large) {
    // The flag changes even when storing the setting fails, so this session uses the new mode
    // while the next start reads the old one.
    isLargeList_ = large;
    if (!tables_->SetVariable("LARGE_PRODUCTS_LIST", large ? "1" : "0"))
        LogMessage(TLogLevel::Error, "(IsLargeList) LARGE_PRODUCTS_LIST not stored");
}

bool TStockDAL::ChangeListSize(bool large) {
    // Building tables and triggers needs the schema account, so without it nothing is changed.
    if (schemaUser_.empty()) {
        LogMessage(TLogLevel::Serious, "(ChangeListSize) No schema account is configured");
        return false;
    }
    // A second connection with the same parameters but the schema account runs the script, leaving
    // the normal connection as it is.
    auto params = connection_->Params();
    params.User = schemaUser_;
    params.Password = schemaPassword_;
    TDbConnection admin(params);
    if (!admin.Connect()) {
        LogMessage(TLogLevel::Serious, "(ChangeListSize) " + admin.LastError());
        return false;
    }
    // Account names come from the settings, not from outside input; escaped all the same.
    const auto definer = [this](const std::string& host) {
        // A user u and host h give Definer = "u"@"h" followed by a blank, ready for the word
        // Trigger.
        return "Definer = \"" + SqlEscape(schemaUser_) + "\"@\"" + SqlEscape(host) + "\" ";
    };
    // Every switch first drops the copy and its triggers, so switching to large twice rebuilds
    // them and switching to small leaves only view_stock.
    std::vector<std::string> script = {
        "Drop Table If Exists products_view",         "Drop Trigger If Exists CustomAddProduct",
        "Drop Trigger If Exists CustomUpdateProduct", "Drop Trigger If Exists CustomDelProducts",
        "Drop Trigger If Exists CustomAddStock",      "Drop Trigger If Exists CustomUpdateStock",
    };
    if (large) {
        // Product triggers and stock triggers can name different hosts of the same account, as set
        // by SetTriggerDefinerHosts.
        const auto productDefiner = definer(productDefinerHost_);
        const auto stockDefiner = definer(stockDefinerHost_);
        // The copy gets a primary key and indexes on the columns searched or ordered by. The
        // triggers keep it in step: an insert or update in products or product_stock replaces the
        // product's row from view_stock, and deleting a product removes its row from the copy
        // first.
        script.insert(
            script.end(),
            {
                "Create Table products_view Engine=InnoDB As Select * From view_stock",
                "Alter Table products_view Add Primary Key (ID), Add Key ix_name (NAME), "
                "Add Key ix_param1 (PARAM1), Add Key ix_param2 (PARAM2), Add Key ix_ean (EAN), "
                "Add Key ix_partner (PARTNER), Add Key ix_manufacturer (MANUFACTURER)",
                "Create " + productDefiner
                    + "Trigger CustomAddProduct After Insert On products For Each Row "
                      "Replace Into products_view Select * From view_stock Where ID = NEW.ID",
                "Create " + productDefiner
                    + "Trigger CustomUpdateProduct After Update On products For Each Row "
                      "Replace Into products_view Select * From view_stock Where ID = NEW.ID",
                "Create " + productDefiner
                    + "Trigger CustomDelProducts Before Delete On products For Each Row "
                      "Delete From products_view Where ID = OLD.ID",
                "Create " + stockDefiner
                    + "Trigger CustomAddStock After Insert On product_stock For Each Row "
                      "Replace Into products_view Select * From view_stock Where ID = "
                      "NEW.PROD_ID",
                "Create " + stockDefiner
                    + "Trigger CustomUpdateStock After Update On product_stock For Each Row "
                      "Replace Into products_view Select * From view_stock Where ID = "
                      "NEW.PROD_ID",
            });
    }
    // Statements run in order and stop at the first failure, leaving the flag and the setting as
    // they were; statements already run stay in effect, since MySQL commits each table or trigger
    // change on its own.
    for (const auto& statement : script) {
        auto query = NewQuery("ChangeListSize", &admin);
        if (!ExecQuery(query.get(), statement)) {
            LogMessage(TLogLevel::Serious, "(ChangeListSize) " + query->LastError());
            return false;
        }
    }
    // The mode is stored only after the whole script has succeeded.
    SetIsLargeList(large);
    return true;
}

} // namespace vesk
