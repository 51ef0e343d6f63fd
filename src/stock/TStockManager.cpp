/*
 * Wraps TStockDAL with the product rules that sit above plain data access and forwards most other
 * calls to it unchanged. The loads by id and Save zero the purchase prices of a product with a
 * bill of materials. New and GetMode read defaults and modes from the IStockTables variables. When
 * CanAddProduct is set, Save and Delete pass finished changes on to the satellite copier, which is
 * a TNoSatelliteCopier owned here when none was given. LoadCached works on a dataset the caller
 * already holds.
 */
#include "stock/TStockManager.h"

#include "data/TDataset.h"
#include "data/TDbConnection.h"
#include "data/TMoneyFormatter.h"
#include "documents/TDocument.h"
#include "log/Log.h"
#include "stock/IStockTables.h"
#include "stock/TNoSatelliteCopier.h"
#include "stock/TStockDAL.h"
#include "stock/TStockItem.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace vesk {
namespace {

// Zeroes all three purchase amounts but leaves the input tax rate and the margin as they were.
void ClearPurchasePrices(TStockItem& item) {
    item.SetPricePurchase(0);
    item.PricePurchaseNoTax = Money();
    item.PricePurchaseOri = Money();
}

// Takes the text by value so commas can become points: "22,5" gives 22.5 and "22%" gives 22. For
// empty or non-numeric text, end stays at the start, which gives 0.
double DecimalSetting(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0 : value;
}

} // namespace

// ownSatellites_ is declared before satellites_, so it is already built when satellites_ takes its
// pointer; with no copier given, every satellite call lands on the owned TNoSatelliteCopier.
TStockManager::TStockManager(TDbConnection* connection, IStockTables* tables,
                             ISatelliteCopier* satellites)
    : connection_(connection)
    , tables_(tables)
    , ownSatellites_(satellites ? nullptr : std::make_unique<TNoSatelliteCopier>())
    , satellites_(satellites ? satellites : ownSatellites_.get())
    , dal_(std::make_unique<TStockDAL>(connection, tables)) {}

// Defined here, where TStockDAL is a complete type, because the unique_ptr that owns it needs that
// to destroy it.
TStockManager::~TStockManager() = default;

void TStockManager::SetSchemaAccount(std::string user, std::string password) {
    dal_->SetSchemaAccount(std::move(user), std::move(password));
}

std::unique_ptr<TStockItem> TStockManager::Load(int itemId) {
    auto item = dal_->Load(itemId);
    // The cost of a product made from a bill of materials comes from the bill.
    if (item && item->BillOfMaterials > 0)
        ClearPurchasePrices(*item);
    return item;
}

std::optional<std::vector<std::unique_ptr<TStockItem>>>
TStockManager::Load(const std::vector<int>& itemIds) {
    // A failed read passes through as an empty optional; null entries for missing ids are skipped.
    auto items = dal_->Load(itemIds);
    if (items)
        for (auto& item : *items)
            if (item && item->BillOfMaterials > 0)
                ClearPurchasePrices(*item);
    return items;
}

std::unique_ptr<TStockItem> TStockManager::LoadForSale(int itemId) {
    auto item = dal_->LoadForSale(itemId);
    if (item && item->BillOfMaterials > 0)
        ClearPurchasePrices(*item);
    return item;
}

// This lookup and LoadEAN return the DAL's item without the bill-of-materials rule of Load by id
// and LoadForSale.
std::unique_ptr<TStockItem> TStockManager::Load(std::string_view supplierItemId) {
    return dal_->Load(supplierItemId);
}

std::unique_ptr<TDataset> TStockManager::LoadAll(std::string_view supplierItemId,
                                                 int ignoreItemId) {
    return dal_->LoadAll(supplierItemId, ignoreItemId);
}

std::unique_ptr<TStockItem> TStockManager::LoadEAN(std::string_view itemEan, bool onlyOnStock) {
    return dal_->LoadEAN(itemEan, onlyOnStock);
}

std::unique_ptr<TStockItem> TStockManager::LoadCached(TDataset& dataset, int itemId) {
    // The id is compared as its decimal text, so 42 looks for "42" in the ID field.
    return LoadCached(dataset, "ID", std::to_string(itemId));
}

std::unique_ptr<TStockItem> TStockManager::LoadCachedEAN(TDataset& dataset, std::string_view ean) {
    return LoadCached(dataset, "EAN", ean);
}

std::unique_ptr<TStockItem> TStockManager::LoadCached(TDataset& dataset, std::string_view fieldName,
                                                      std::string_view value) {
    if (!dataset.Locate(fieldName, TFieldValue(std::string(value))))
        return nullptr;
    return TStockItem::FromRow(dataset);
}

std::unique_ptr<TStockItem> TStockManager::New(double tax, bool forceService) {
    auto item = std::make_unique<TStockItem>();
    item->EntryDate = TDateTime::Now();
    // The output rate is set first and then reused as the input rate. Since the prices are still
    // 0, both derived prices stay 0 here.
    item->SetTax(tax < 0 ? DefaultTax() : tax);
    item->SetTaxIn(item->Tax());
    item->Active = true;
    item->SellFactor = 1;
    // Only the exact setting "1" makes a product a service by default, unless forceService already
    // does.
    item->IsService = forceService || tables_->GetVariable("DEFAULT_ITEM_SERVICE", "0") == "1";
    item->EM = tables_->GetVariable("DEFAULT_ITEM_EM", "");
    const auto type = tables_->GetVariable("DEFAULT_ITEM_TYPE", "0");
    int typeId = 0;
    // The whole setting must be a number: "7" gives type 7, while "7a", an empty value or an
    // out-of-range value gives 0.
    const auto [end, error] = std::from_chars(type.data(), type.data() + type.size(), typeId);
    item->TypeId = error == std::errc() && end == type.data() + type.size() ? typeId : 0;
    return item;
}

std::unique_ptr<TStockItem> TStockManager::Use(int itemId) {
    // Going through Load means a product with a bill of materials is copied with zero purchase
    // prices; its name, retail prices and the fields not reset below are kept.
    auto item = Load(itemId);
    if (!item)
        return nullptr;
    item->Stock = 0;
    item->StockKonsigFrom = 0;
    item->StockKonsigTo = 0;
    item->EAN.clear();
    item->Id = -1;
    item->IstatCode.clear();
    item->IstatCountryCreate = 0;
    item->IstatCountryImport = 0;
    item->IstatCountryExport = 0;
    item->Active = true;
    return item;
}

int TStockManager::Save(TStockItem& item, bool saveInfo, bool savePrice, bool saveStock,
                        bool saveIstat) {
    // A new product without an original purchase price takes its current one; for a product with a
    // bill of materials, the next step zeroes it again.
    if (item.Id < 1 && item.PricePurchaseOri.IsZero())
        item.PricePurchaseOri = item.PricePurchase();
    if (item.BillOfMaterials > 0)
        ClearPurchasePrices(item);
    // Only logged at level 3; the save goes on with the zero price. A bill-of-materials product
    // always logs here, because its purchase price was just cleared.
    if (item.PriceRetail().IsZero() || item.PricePurchase().IsZero())
        LogMessage(3, "ProductId=" + std::to_string(item.Id)
                          + ", PC=" + TMoneyFormatter::ToPlain(item.PriceRetail())
                          + ", NC=" + TMoneyFormatter::ToPlain(item.PricePurchase()));
    item.LastChangeDate = TDateTime::Now();
    const int id = dal_->SaveSP(item, saveInfo, savePrice, saveStock, saveIstat);
    // A failed save has no product to follow up on.
    if (id <= 0)
        return 0;
    // A failed ProcessProduct is only logged; the id is still returned and passed on.
    if (!dal_->ProcessProduct(id))
        LogMessage(3, "(Save) ProcessProduct failed for product ID=" + std::to_string(id));
    // With CanAddProduct off, nothing is passed on, even when a real copier was given.
    if (CanAddProduct)
        satellites_->CopyProduct(id);
    return id;
}

bool TStockManager::Delete(int stockItemId, bool createOwnTransaction) {
    // Taken before the deletion, so it reflects a transaction the caller had open on entry; with
    // createOwnTransaction set, it is always false and the satellites are told.
    const bool insideCallerTransaction =
        !createOwnTransaction && connection_->TransactionDepth() > 0;
    if (!dal_->Delete(stockItemId, createOwnTransaction))
        return false;
    if (!CanAddProduct)
        return true;
    // Satellites follow only a deletion that is final here; inside the caller's transaction
    // it is not final yet, so they are left alone rather than told about a row that a
    // rollback brings back.
    if (insideCallerTransaction) {
        LogMessage(3, "(Delete) Product ID=" + std::to_string(stockItemId)
                          + " deleted inside an open transaction; satellites not told");
        return true;
    }
    satellites_->DeleteProduct(stockItemId);
    return true;
}

bool TStockManager::Exists(std::string_view name) {
    return dal_->Exists(name);
}

int TStockManager::Find(std::string_view filter, const TListConditions& sqlFilter, bool srchId,
                        bool srchProdId, bool srchEan) {
    // One read of material products under sqlFilter, with limited off, serves all three passes.
    auto list = dal_->View("", TStockFilterMode{TStockFilters::fMaterial}, sqlFilter, false, 0,
                           TStockOrder::None);
    if (!list)
        return 0;
    // Each pass rescans the list from its first row and returns the first matching ID. List order
    // decides between several matches, and the order of the passes puts id before supplier and bar
    // codes.
    const auto found = [&](auto&& matches) -> int {
        for (list->First(); !list->Eof(); list->Next()) {
            if (matches())
                return static_cast<int>(list->AsInt64("ID"));
        }
        return 0;
    };
    if (srchId) {
        const std::string idText(filter);
        if (const int id = found([&] { return list->AsText("ID") == idText; }))
            return id;
    }
    if (srchProdId) {
        if (const int id = found([&] {
                // Matches when the supplier code occurs anywhere in filter: a code "123" matches a
                // filter "AB1234". Empty codes are skipped because an empty string would match
                // every filter.
                const auto code = list->AsText("PARTNER_PROD_ID");
                return !code.empty() && filter.find(code) != std::string_view::npos;
            }))
            return id;
    }
    if (srchEan) {
        if (const int id = found([&] {
                const auto ean = list->AsText("EAN");
                return !ean.empty() && filter.find(ean) != std::string_view::npos;
            }))
            return id;
    }
    return 0;
}

int TStockManager::GetIdByFilter(std::string_view fieldName, std::string_view filter) {
    auto list = dal_->View(fieldName, filter, false, 0, TStockOrder::None);
    if (!list) {
        LogMessage(3, "Dataset not active");
        return 0;
    }
    // Several matching rows are only logged; the first row's id is still returned.
    if (list->RowCount() > 1)
        LogMessage(3, "More than one row for filter \"" + std::string(filter) + "\" on field \""
                          + std::string(fieldName) + "\"");
    list->First();
    return list->Eof() ? 0 : static_cast<int>(list->AsInt64("ID"));
}

// The getters from here on forward to the DAL unchanged, without the bill-of-materials rule of the
// id loads.
double TStockManager::GetStock(int itemId) {
    return dal_->GetStock(itemId);
}
double TStockManager::GetKonsigFrom(int itemId) {
    return dal_->GetKonsigFrom(itemId);
}
double TStockManager::GetKonsigTo(int itemId) {
    return dal_->GetKonsigTo(itemId);
}
double TStockManager::GetPricePurchase(int productId) {
    return dal_->GetPricePurchase(productId);
}
double TStockManager::GetRetailPrice(int productId) {
    return dal_->GetRetailPrice(productId);
}
std::optional<int> TStockManager::GetProductIdFromEan(std::string_view ean) {
    return dal_->GetProductIdFromEan(ean);
}
std::int64_t TStockManager::GetTotalProductCount() {
    return dal_->GetTotalProductCount();
}
std::int64_t TStockManager::GetTotalStockItems() {
    return dal_->GetTotalStockItems();
}
std::unique_ptr<TDataset> TStockManager::GetTotalStockValue() {
    return dal_->GetTotalStockValue();
}
std::unique_ptr<TDataset> TStockManager::GetTotalStockNoTaxValue() {
    return dal_->GetTotalStockNoTaxValue();
}
std::unique_ptr<TDataset> TStockManager::GetNegativeStockNoTaxValue() {
    return dal_->GetNegativeStockNoTaxValue();
}
std::unique_ptr<TDataset> TStockManager::GetTotalKonsigFromItems() {
    return dal_->GetTotalKonsigFromItems();
}
std::unique_ptr<TDataset> TStockManager::View(std::string_view filter, bool limited, int page,
                                              TStockOrder orderBy, bool customList) {
    return dal_->View(filter, limited, page, orderBy, customList);
}
std::unique_ptr<TDataset> TStockManager::View(std::string_view filter, TStockFilterMode filterMode,
                                              const TListConditions& extraFilter, bool limited,
                                              int page, TStockOrder orderBy, int partnerId) {
    return dal_->View(filter, filterMode, extraFilter, limited, page, orderBy, partnerId);
}
std::unique_ptr<TDataset> TStockManager::View(std::string_view field, std::string_view value,
                                              bool limited, int page, TStockOrder orderBy) {
    return dal_->View(field, value, limited, page, orderBy);
}
std::unique_ptr<TDataset> TStockManager::ViewSql(const TListConditions& where, bool limited,
                                                 int page) {
    return dal_->ViewSql(where, limited, page);
}
std::unique_ptr<TDataset> TStockManager::ViewProductsEAN(int prodId) {
    return dal_->ViewProductsEAN(prodId);
}
bool TStockManager::AddProductEan(int prodId, std::string_view ean) {
    return dal_->AddProductEan(prodId, ean);
}
bool TStockManager::DeleteProductEan(int prodId, std::string_view ean) {
    return dal_->DeleteProductEan(prodId, ean);
}
bool TStockManager::DeleteProductEanAll(int prodId) {
    return dal_->DeleteProductEanAll(prodId);
}
bool TStockManager::UpdateItemEAN(int itemId, std::string_view ean) {
    return dal_->UpdateItemEAN(itemId, ean);
}
bool TStockManager::UpdateItemActive(int itemId, bool active) {
    return dal_->UpdateItemActive(itemId, active);
}
bool TStockManager::UpdateLotNumber(int itemId, std::string_view lotNumber) {
    return dal_->UpdateLotNumber(itemId, lotNumber);
}
bool TStockManager::UpdateProductsSupplier(int docUniq) {
    return dal_->UpdateProductsSupplier(docUniq);
}
bool TStockManager::UpdateLocation(int docUniq, std::string_view location) {
    return dal_->UpdateLocation(docUniq, location);
}
bool TStockManager::RemoveBOM(int docId) {
    return dal_->RemoveBOM(docId);
}

bool TStockManager::InvalidateDocumentStock(const TDocument& document) {
    // Passes only the document's Uniq and its IsKonsig flag.
    return dal_->InvalidateDocumentStock(document.Uniq, document.IsKonsig());
}
bool TStockManager::RecalcDocStocks(int docId, bool recalcKonsig, TDateTime lastInveDate) {
    return dal_->RecalcDocStocks(docId, recalcKonsig, lastInveDate);
}
bool TStockManager::RecalcProductStocks(int itemId) {
    return dal_->RecalcProductStocks(itemId);
}
bool TStockManager::SetStocksFromDoc(int docUniq) {
    return dal_->SetStocksFromDoc(docUniq);
}
bool TStockManager::ClearAllStocks(bool deleteKonsig) {
    return dal_->ClearAllStocks(deleteKonsig);
}
bool TStockManager::CheckIfUsed(int productId) {
    return dal_->CheckIfUsed(productId);
}
bool TStockManager::CheckProductHasBillOfMaterials(int productId) {
    return dal_->CheckProductHasBillOfMaterials(productId);
}
std::vector<std::string> TStockManager::CheckProductIsInBillOfMaterials(int productId) {
    return dal_->CheckProductIsInBillOfMaterials(productId);
}

TStockManagerMode TStockManager::GetMode() {
    // Only the exact value "1" means inventory mode; any other value, including the default "0",
    // means normal.
    return tables_->GetVariable("STOCK_MODE", "0") == "1" ? TStockManagerMode::smmInventory
                                                          : TStockManagerMode::smmNormal;
}

bool TStockManager::SetMode(TStockManagerMode mode) {
    const int value = static_cast<int>(mode);
    bool ok = tables_->SetVariable("STOCK_MODE", std::to_string(value));
    // A mode value of 0 or less also clears the inventory document. The call sits before && ok so
    // that it still runs after the first write failed, and either failure makes the result false.
    if (value <= 0)
        ok = tables_->SetVariable("INVENTORY_DOCUMENT", "") && ok;
    return ok;
}

bool TStockManager::IsLargeList() const {
    return dal_->IsLargeList();
}

void TStockManager::SetIsLargeList(bool large) {
    dal_->SetIsLargeList(large);
}

bool TStockManager::ChangeListSize(bool large) {
    return dal_->ChangeListSize(large);
}

float TStockManager::DefaultTax() {
    return static_cast<float>(DecimalSetting(tables_->GetVariable("DEFAULT_ITEM_TAX", "0")));
}

std::string TStockManager::CreateEanCode(int width, std::string_view prefix, std::int64_t seed) {
    // Forwarded unchanged; width, prefix and seed are handled by the DAL.
    return dal_->CreateEanCode(width, prefix, seed);
}

std::optional<TFactorySerialNumber> TStockManager::GetLastSerial(std::string_view ean) {
    return dal_->GetLastSerial(ean);
}

bool TStockManager::SetLastSerial(std::string_view ean, const TFactorySerialNumber& serial) {
    return dal_->SetLastSerial(ean, serial);
}

} // namespace vesk
