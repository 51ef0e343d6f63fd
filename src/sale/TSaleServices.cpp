/*
 * Serves the sale screen by implementing `ISaleServices` over the stock, document, table,
 * messaging and search managers and the shared settings. A product lookup goes through the
 * in-memory product index to an id, then reloads that row from the stock manager, falling back to
 * the database when the index misses or is stale. Product lists come from the index once it exists
 * and from the stock view before that. Categories are re-read from the item-type table on every
 * call. The store methods change the shared settings in memory and then call the matching save
 * callback.
 */
#include "sale/TSaleServices.h"

#include "config/TAppSettings.h"
#include "data/TDataset.h"
#include "data/TTableManager.h"
#include "documents/TDocManager.h"
#include "documents/TDocument.h"
#include "log/Log.h"
#include "messaging/TMqttManager.h"
#include "stock/TProductIndex.h"
#include "stock/TProductSearch.h"
#include "stock/TStockItem.h"
#include "stock/TStockManager.h"

#include <algorithm>
#include <charconv>

namespace vesk {
namespace {

// The whole text must be a number: "12" gives 12, while "12a", "" or a value outside the int range
// give `fallback`; from_chars also rejects a leading space or "+".
int IntegerOf(const std::string& text, int fallback) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// A null field, text that is not wholly a number, or 0 all mean no colour, so a stored 0 cannot be
// a colour.
std::optional<std::uint32_t> ColorOf(const TFieldValue& value) {
    if (value.IsNull()) {
        return std::nullopt;
    }
    const std::string text = value.AsText();
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number == 0) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

} // namespace

TSaleServices::TSaleServices(TParts parts)
    : parts_(std::move(parts)) {
    // Read once, as the stock's own list reads it, so both searches answer alike.
    if (parts_.Tables)
        extraCodes_ = parts_.Tables->GetVariable("PROD_SEARCH_EAN", true) != "0";
}

// Copies server and workstation settings into the sale settings; the order type comes from
// `DefaultSourceDocTypeId`.
TSaleSettings TSaleServices::ReadSettings(const TAppSettings& settings, TTableManager& tables) {
    const TServerVariables& server = settings.Server;
    const TSystemVariables& session = settings.Session;
    TSaleSettings sale;
    sale.MultipleProducts = server.MultipleProducts;
    sale.AskQtyOnAdd = server.AskQtyOnAdd;
    sale.AllowDiscounts = server.AllowDiscounts;
    sale.NoStorno = server.NoStorno;
    sale.NoReprint = server.NoReprint;
    sale.HidePosStatus = server.HidePosStatus;
    sale.Sources = server.PosSourcesMode;
    sale.ShowMoveToOrder = server.ShowMoveToOrder;
    sale.CreateCustomDoc = server.CreateCustomDoc;
    sale.ProductMultiSelect = server.ProductMultiSelect;
    sale.SortProductsByName = server.ProductSort == TProductSort::psortName;
    sale.DefaultDocTypeId = server.DefaultDocTypeId;
    sale.OrderDocTypeId = server.DefaultSourceDocTypeId;
    sale.BillTemplate = server.ScreenBillTemplate;
    sale.SearchTemplate = server.ScreenSearchTemplate;
    sale.NoStockIsReturn = session.NoStockIsReturn;
    sale.SearchSupplier = session.SearchSupplier;
    sale.SearchId = session.SearchId;
    sale.SearchEAN = session.SearchEAN;
    sale.AutoEanClick = session.AutoEanClick;
    sale.EnterForSearch = session.EnterForSearch;
    sale.SearchCategory = session.SearchCategory;
    sale.SearchStockOnly = session.SearchStockOnly;
    sale.DirectSearch = session.DirectSearch;
    sale.DirectSearchAlign = session.DirectSearchAlign;
    // Clamped to at least 1, as `StoreDirectSearchSize` also stores it.
    sale.DirectSearchSize = std::max(1, session.DirectSearchSize);
    sale.CustomButtonHeight = session.CustomButtonHeight;
    sale.CustomButtonWidth = session.CustomButtonWidth;
    sale.DisplayName = session.MqttDisplayName;
    // An unreadable `ITEM_DIVIDER_ID` gives 0.
    sale.ItemDividerId = IntegerOf(tables.GetVariable("ITEM_DIVIDER_ID", true), 0);
    // An unreadable width gives 13, and a parsed width of 0 or less (such as "-5") is reset to 13
    // below.
    sale.EanWidth = IntegerOf(tables.GetVariable("EAN_WIDTH", true), 13);
    if (sale.EanWidth <= 0) {
        sale.EanWidth = 13;
    }
    // The display stays on unless the variable is exactly "0".
    sale.UseDisplay = tables.GetVariable("USE_DISPLAY", true) != "0";
    sale.CustomCaption = tables.GetVariable("CUSTOM_CAPTION", true);
    sale.LogoutOnBill = server.LogoutOnBill;
    sale.LogoutOnOrder = server.LogoutOnOrder;
    return sale;
}

TSaleProduct TSaleServices::ToSaleProduct(const TStockItem& item) {
    TSaleProduct product;
    product.Id = item.Id;
    product.Name = item.ItemName;
    product.EAN = item.EAN;
    product.SupplierCode = item.PartnerItemId;
    product.EM = item.EM;
    product.EM2 = item.EM2;
    product.TypeId = item.TypeId;
    product.TypeParams = item.TypeParams;
    product.Param2 = item.Param2;
    product.SellFactor = item.SellFactor;
    product.IsService = item.IsService;
    product.BillOfMaterials = item.BillOfMaterials;
    product.PricePurchaseNoTax = item.PricePurchaseNoTax;
    // Purchase price, retail prices and tax rates come from the item's accessor methods, not
    // stored fields.
    product.PricePurchase = item.PricePurchase();
    product.PricePurchaseOriginal = item.PricePurchaseOri;
    product.PriceRetail = item.PriceRetail();
    product.PriceRetailWithTax = item.PriceRetailWithTax();
    product.Tax = item.Tax();
    product.TaxIn = item.TaxIn();
    product.Stock = item.Stock;
    product.StockKonsigFrom = item.StockKonsigFrom;
    return product;
}

std::optional<TSaleProduct> TSaleServices::ProductById(int id) {
    // Ids of 0 or less are refused without a database read.
    if (id <= 0) {
        return std::nullopt;
    }
    auto item = parts_.Stock->LoadForSale(id);
    if (!item) {
        return std::nullopt;
    }
    return ToSaleProduct(*item);
}

std::optional<TSaleProduct> TSaleServices::ProductByEan(std::string_view code) {
    if (parts_.Search) {
        if (const auto index = parts_.Search->Index()) {
            if (const auto id = index->IdByCode(code)) {
                // The index only supplies an id; the product itself is the fresh row that
                // `ProductById` loads.
                auto product = ProductById(*id);
                // The index may be older than the row: only a row that still has the code
                // counts; otherwise the database decides.
                if (product && product->EAN == code) {
                    return product;
                }
            }
        }
    }
    // Reached when there is no index, it has no id for the code, the row is gone, or the row's EAN
    // no longer matches.
    auto item = parts_.Stock->LoadEAN(code, false);
    if (!item) {
        return std::nullopt;
    }
    return ToSaleProduct(*item);
}

std::optional<TSaleProduct> TSaleServices::ProductBySupplierCode(std::string_view code) {
    auto item = parts_.Stock->Load(code);
    if (!item) {
        return std::nullopt;
    }
    return ToSaleProduct(*item);
}

std::int64_t TSaleServices::ProductCount() {
    // The index size is the count once the index is built; before that the stock manager counts.
    if (parts_.Search) {
        if (const auto index = parts_.Search->Index()) {
            return static_cast<std::int64_t>(index->Size());
        }
    }
    return parts_.Stock->GetTotalProductCount();
}

std::vector<TProductListRow> TSaleServices::Products(const TProductListQuery& query) {
    // A null search or an index not yet built sends the query to the product view.
    const auto index = parts_.Search ? parts_.Search->Index() : nullptr;
    if (!index) {
        return ProductsFromView(query);
    }
    TProductIndexQuery indexQuery;
    indexQuery.Text = query.Text;
    indexQuery.Filter = query.Filter;
    indexQuery.CategoryId = query.CategoryId;
    indexQuery.ExcludeId = query.ExcludeId;
    indexQuery.OrderByName = query.OrderByName;
    indexQuery.Limit = query.Limit;
    // The extra-code choice is the `PROD_SEARCH_EAN` value read once in the constructor, not
    // anything in the query.
    indexQuery.ExtraCodes = extraCodes_;
    std::vector<TProductListRow> rows;
    // The index returns positions, not ids; each row's fields are read back by position.
    for (const std::uint32_t position : index->Search(indexQuery)) {
        TProductListRow row;
        row.Id = index->Id(position);
        row.Name = std::string(index->Name(position));
        row.EAN = std::string(index->EAN(position));
        row.Manufacturer = std::string(index->Manufacturer(position));
        row.Stock = index->Stock(position);
        row.PriceRetailWithTax = index->PriceRetailWithTax(position);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TProductListRow> TSaleServices::ProductsFromView(const TProductListQuery& query) {
    TListConditions conditions;
    // A category or excluded id of 0 or less adds no condition.
    if (query.CategoryId > 0) {
        conditions.push_back(TListCondition{TStockColumn::TypeId, TListCompare::Equal,
                                            std::int64_t{query.CategoryId}});
    }
    if (query.ExcludeId > 0) {
        conditions.push_back(TListCondition{TStockColumn::Id, TListCompare::NotEqual,
                                            std::int64_t{query.ExcludeId}});
    }
    auto dataset = parts_.Stock->View(query.Text, query.Filter, conditions, true, 0,
                                      query.OrderByName ? TStockOrder::Name : TStockOrder::None);
    std::vector<TProductListRow> rows;
    if (!dataset) {
        return rows;
    }
    // `Limit` is applied here while reading, so a limit of 0 yields no rows; a null dataset gives
    // an empty list.
    for (dataset->First(); !dataset->Eof() && rows.size() < query.Limit; dataset->Next()) {
        TProductListRow row;
        row.Id = static_cast<int>(dataset->AsInt64("ID"));
        row.Name = dataset->AsText("NAME");
        row.EAN = dataset->AsText("EAN");
        row.Manufacturer = dataset->AsText("MANUFACTURER");
        row.Stock = dataset->AsDouble("STOCK");
        const Money retail = dataset->AsMoney("PRICE_RETAIL");
        // The gross price is derived from the net price and the `TAX` percent: 10.00 with `TAX` 22
        // gives 12.20.
        row.PriceRetailWithTax = Money::FromDouble(
            retail.ToDouble() * (1.0 + dataset->AsDouble("TAX") / 100.0), RoundingMode::TiesToEven);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TSaleServices::TCategoryRow> TSaleServices::ReadCategories() {
    std::vector<TCategoryRow> rows;
    const auto dataset = parts_.Tables->Load_2(TAppTableType::ttItemType, "", "", true);
    if (!dataset) {
        return rows;
    }
    const auto column = [&](std::string_view name) { return dataset->FindColumn(name); };
    const auto id = column("ID");
    const auto description = column("DESCRIPTION");
    const auto parent = column("PARENT_ID");
    const auto isPublic = column("PUBLIC");
    const auto color = column("COLOR");
    const auto position = column("IDX");
    // `ID` and `DESCRIPTION` are required. Without `PARENT_ID` or `IDX` those values are 0,
    // without `COLOR` there is no colour, and without `PUBLIC` no category is public.
    if (!id || !description) {
        return rows;
    }
    for (std::size_t row = 0; row < dataset->RowCount(); ++row) {
        TCategoryRow entry;
        entry.Category.Id = static_cast<int>(dataset->At(row, *id).AsInt64());
        entry.Category.Description = dataset->At(row, *description).AsText();
        entry.Category.ParentId =
            parent ? static_cast<int>(dataset->At(row, *parent).AsInt64()) : 0;
        entry.Category.Color = color ? ColorOf(dataset->At(row, *color)) : std::nullopt;
        // Only the text "1" marks a category public.
        entry.Public = isPublic && dataset->At(row, *isPublic).AsText() == "1";
        entry.Index = position ? static_cast<int>(dataset->At(row, *position).AsInt64()) : 0;
        rows.push_back(std::move(entry));
    }
    // Sorts by `IDX` first, then by description; the stable sort keeps table order for exact ties.
    std::stable_sort(rows.begin(), rows.end(), [](const TCategoryRow& a, const TCategoryRow& b) {
        return a.Index != b.Index ? a.Index < b.Index
                                  : a.Category.Description < b.Category.Description;
    });
    return rows;
}

std::vector<TProductCategory> TSaleServices::Categories(int parentId) {
    std::vector<TProductCategory> categories;
    // A parent of 0 or less means the top level; only public categories are returned.
    const int parent = parentId > 0 ? parentId : 0;
    for (auto& row : ReadCategories()) {
        if (row.Public && row.Category.ParentId == parent) {
            categories.push_back(std::move(row.Category));
        }
    }
    return categories;
}

// Returns every category, public or not, in the same sorted order.
std::vector<TProductCategory> TSaleServices::AllCategories() {
    std::vector<TProductCategory> categories;
    for (auto& row : ReadCategories()) {
        categories.push_back(std::move(row.Category));
    }
    return categories;
}

// The first public row with that id decides. An unknown or non-public id returns 0, the same as a
// top-level category.
int TSaleServices::ParentCategory(int categoryId) {
    for (const auto& row : ReadCategories()) {
        if (row.Public && row.Category.Id == categoryId) {
            return row.Category.ParentId;
        }
    }
    return 0;
}

std::unique_ptr<TDocument> TSaleServices::NewDocument() {
    // Without settings the document type is 1; the partner is always the document manager's
    // default.
    const int type = parts_.Settings ? parts_.Settings->Server.DefaultDocTypeId : 1;
    return parts_.Documents->New(type, parts_.Documents->DefaultPartnerId());
}

bool TSaleServices::ShowOnDisplay(const TDisplayLines& lines) {
    // Returns false without a messaging manager or settings; otherwise the message goes to the
    // workstation's configured display name.
    if (!parts_.Mqtt || !parts_.Settings) {
        return false;
    }
    return parts_.Mqtt->SendShowMessage(parts_.Settings->Session.MqttDisplayName, lines);
}

bool TSaleServices::StoreBillTemplate(const std::string& text) {
    if (!parts_.Settings) {
        return false;
    }
    // The template is kept in memory even if the save callback then fails. A missing callback
    // counts as success.
    parts_.Settings->Server.ScreenBillTemplate = text;
    return !parts_.SaveServerSettings || parts_.SaveServerSettings();
}

bool TSaleServices::StoreSearchTemplate(const std::string& text) {
    if (!parts_.Settings) {
        return false;
    }
    parts_.Settings->Server.ScreenSearchTemplate = text;
    // Same contract as `StoreBillTemplate`, for the search row template.
    return !parts_.SaveServerSettings || parts_.SaveServerSettings();
}

bool TSaleServices::StoreSearchStockOnly(bool stockOnly) {
    if (!parts_.Settings) {
        return false;
    }
    // This is a workstation setting, so the local save callback writes it, not the server one.
    parts_.Settings->Session.SearchStockOnly = stockOnly;
    return !parts_.SaveLocalSettings || parts_.SaveLocalSettings();
}

bool TSaleServices::StoreDirectSearchSize(int size) {
    if (!parts_.Settings) {
        return false;
    }
    // Clamped to at least 1 before saving, matching the value `ReadSettings` produces.
    parts_.Settings->Session.DirectSearchSize = std::max(1, size);
    return !parts_.SaveLocalSettings || parts_.SaveLocalSettings();
}

} // namespace vesk
