// The product reads of the till's sale screen: the single-row read behind a scan and the
// bulk read that fills the in-memory product index.

#include "data/ExecQuery.h"
#include "data/SqlText.h"
#include "data/TQuery.h"
#include "log/Log.h"
#include "stock/TProductIndexRow.h"
#include "stock/TStockDAL.h"
#include "stock/TStockItem.h"

#include <unordered_map>

namespace vesk {

// Left joins keep a product that has no type, price or stock row, so it still loads, with zeros
// for the missing numbers. Null covers both a failed statement and an id without a product.
std::unique_ptr<TStockItem> TStockDAL::LoadForSale(int itemId) {
    // A scan waits on this read: only what a sale line takes, read by position, and the
    // product type's flags ("PRINT_SEC") that route the line to its order printer.
    auto query = Query("LoadStockItemForSale",
                       "Select p.ID, p.IS_ACTIVE, p.NAME, p.EAN, p.PARTNER_PROD_ID, p.EM, p.EM2, "
                       "p.TYPE_ID, t.PARAMS, p.PARAM2, p.SELL_FACTOR, p.IS_SERVICE, p.BOM, "
                       "pr.PRICE_PURCHASE_NOTAX, pr.PRICE_PURCHASE_ORI, pr.TAX_IN, "
                       "pr.PRICE_RETAIL, pr.TAX, s.STOCK, s.KONSIG_FROM "
                       "From products p Left Join type_product t On t.ID = p.TYPE_ID "
                       "Left Join product_prices pr On pr.PROD_ID = p.ID "
                       "Left Join product_stock s On s.PROD_ID = p.ID Where p.ID = :ID");
    query->SetParam("ID", itemId);
    if (!ExecQueryParam(query.get()) || query->Eof())
        return nullptr;
    const TQuery& row = *query;
    auto item = std::make_unique<TStockItem>();
    // One counter is shared by all three lambdas, and each call moves it one column on. The
    // assignments below must therefore follow the SELECT list exactly: adding or moving a column
    // there means moving its read here too.
    std::size_t column = 0;
    const auto text = [&] { return row.AsText(column++); };
    const auto integer = [&] { return static_cast<int>(row.AsInt64(column++)); };
    const auto number = [&] { return row.AsDouble(column++); }; // NULL (no price row) is 0
    item->Id = integer();
    item->Active = IsOne(text());
    item->ItemName = text();
    item->EAN = text();
    item->PartnerItemId = text();
    item->EM = text();
    item->EM2 = text();
    item->TypeId = integer();
    item->TypeParams = text();
    item->Param2 = text();
    item->SellFactor = number();
    item->IsService = IsOne(text());
    item->BillOfMaterials = integer();
    // As the full read: the input tax derives the purchase price from the one without tax,
    // the output tax the retail price with tax from the one without.
    item->PricePurchaseNoTax = Money::FromDouble(number());
    item->PricePurchaseOri = Money::FromDouble(number());
    // TAX_IN comes after both purchase prices and TAX after PRICE_RETAIL in the SELECT, so these
    // reads keep that order.
    item->SetTaxIn(number());
    item->SetPriceRetail(number());
    item->SetTax(number());
    item->Stock = number();
    item->StockKonsigFrom = number();
    return item;
}

bool TStockDAL::ReadProductIndexRows(TDbConnection* connection,
                                     std::vector<TProductIndexRow>& rows) {
    // The rows are cleared before anything is read and filled only after both statements have run,
    // so on false the caller gets an empty vector rather than a partial one.
    rows.clear();
    // Extra bar codes are grouped by product id, so one product can have several. Codes whose id
    // has no products row are never attached to any row.
    std::unordered_map<int, std::vector<std::string>> extraEans;
    {
        auto query = NewQuery("ReadProductIndexEans", connection);
        if (!ExecQuery(query.get(), "Select PROD_ID, EAN From product_ean"))
            return false;
        for (; !query->Eof(); query->Next())
            extraEans[static_cast<int>(query->AsInt64(std::size_t{0}))].push_back(
                query->AsText(std::size_t{1}));
    }
    auto query = NewQuery("ReadProductIndex", connection);
    if (!ExecQuery(query.get(),
                   "Select p.ID, p.NAME, p.EAN, p.PARTNER_PROD_ID, m.NAME, sp.NAME, p.DESCRIPTION, "
                   "t.DESCRIPTION, p.LOCATION, p.LOT_NUMBER, p.PARAM1, p.PARAM2, p.PARAM3, "
                   "p.PARAM4, p.PARAM5, p.PARAM6, p.TYPE_ID, COALESCE(s.STOCK, 0), "
                   "COALESCE(s.KONSIG_FROM, 0), COALESCE(s.KONSIG_TO, 0), "
                   "COALESCE(pr.PRICE_RETAIL, 0), COALESCE(pr.TAX, 0), p.IS_ACTIVE, "
                   "p.IS_SERVICE, COALESCE(t.PUBLIC, \"1\"), t.PARAMS, p.BOM "
                   "From products p Left Join type_product t On t.ID = p.TYPE_ID "
                   "Left Join product_prices pr On pr.PROD_ID = p.ID "
                   "Left Join product_stock s On s.PROD_ID = p.ID "
                   "Left Join partners m On m.ID = p.MANUFACTURER_ID "
                   "Left Join partners sp On sp.ID = p.PARTNER_ID Order By p.ID"))
        return false;
    // Reserves room for every row up front, so filling the vector does not reallocate.
    rows.reserve(query->RowCount());
    for (; !query->Eof(); query->Next()) {
        TProductIndexRow row;
        std::size_t column = 0;
        const auto text = [&]() { return query->AsText(column++); };
        row.Id = static_cast<int>(query->AsInt64(column++));
        row.Name = text();
        row.EAN = text();
        row.SupplierCode = text();
        row.Manufacturer = text();
        row.Partner = text();
        row.Description = text();
        row.TypeDescription = text();
        row.Location = text();
        row.LotNumber = text();
        // Reads one text per entry of Params. This lines up with PARAM1 to PARAM6 only while
        // Params has six entries; otherwise TYPE_ID would be read from the wrong column.
        for (std::string& param : row.Params)
            param = text();
        row.TypeId = static_cast<int>(query->AsInt64(column++));
        row.Stock = query->AsDouble(column++);
        row.StockKonsigFrom = query->AsDouble(column++);
        row.StockKonsigTo = query->AsDouble(column++);
        const double retail = query->AsDouble(column++);
        const double tax = query->AsDouble(column++);
        // The retail price without tax is rounded to money first, then grossed up by the
        // percentage and rounded again with ties to even. For example, retail 10 at tax 22 gives
        // 10 × 1.22 = 12.20.
        row.PriceRetailWithTax = Money::FromDouble(
            Money::FromDouble(retail, RoundingMode::TiesToEven).ToDouble() * (1.0 + tax / 100.0),
            RoundingMode::TiesToEven);
        row.Active = IsOne(text());
        row.IsService = IsOne(text());
        // The query coalesces PUBLIC to "1", so a product without a type counts as public.
        row.IsPublic = IsOne(text());
        // PARAMS is the type's text read as a whole; only an exact "BILL" sets the flag.
        row.IsBill = text() == "BILL";
        row.BillOfMaterials = static_cast<int>(query->AsInt64(column++));
        // Moving out of the map empties the entry, so a second row with the same id would get no
        // extra codes.
        if (const auto found = extraEans.find(row.Id); found != extraEans.end())
            row.ExtraEans = std::move(found->second);
        rows.push_back(std::move(row));
    }
    return true;
}

std::string TStockDAL::ProductChangeStamp(TDbConnection* connection) {
    // A checksum over every column the index holds: it reads each row, which is why it runs
    // beside the till on a connection of its own and not on the till's.
    auto query = NewQuery("ProductChangeStamp", connection);
    // Each of the five tables gives "count:xor", where the XOR runs over the CRC32 of its columns
    // joined by "|". The five parts are joined with "/". XOR does not depend on row order, so the
    // ORDER BY of other reads cannot change the stamp. Coalesce gives 0 for an empty table, which
    // keeps every part present.
    if (!ExecQuery(query.get(),
                   "Select Concat_Ws(\"/\", "
                   "(Select Concat(Count(*), \":\", Coalesce(Bit_Xor(Crc32(Concat_Ws(\"|\", ID, "
                   "IS_ACTIVE, NAME, EAN, PARTNER_PROD_ID, TYPE_ID, IS_SERVICE, BOM, DESCRIPTION, "
                   "LOCATION, LOT_NUMBER, PARAM1, PARAM2, PARAM3, PARAM4, PARAM5, PARAM6, "
                   "MANUFACTURER_ID, PARTNER_ID))), 0)) From products), "
                   "(Select Concat(Count(*), \":\", Coalesce(Bit_Xor(Crc32(Concat_Ws(\"|\", "
                   "PROD_ID, PRICE_RETAIL, TAX))), 0)) From product_prices), "
                   "(Select Concat(Count(*), \":\", Coalesce(Bit_Xor(Crc32(Concat_Ws(\"|\", "
                   "PROD_ID, STOCK, KONSIG_FROM, KONSIG_TO))), 0)) From product_stock), "
                   "(Select Concat(Count(*), \":\", Coalesce(Bit_Xor(Crc32(Concat_Ws(\"|\", "
                   "PROD_ID, EAN))), 0)) From product_ean), "
                   "(Select Concat(Count(*), \":\", Coalesce(Bit_Xor(Crc32(Concat_Ws(\"|\", ID, "
                   "DESCRIPTION, PUBLIC, PARAMS))), 0)) From type_product))")
        || query->Eof())
        return {};
    // The caller compares this text with the one it saved when it built the index. Any difference,
    // even in the count alone, means a rebuild.
    return query->AsText(std::size_t{0});
}

} // namespace vesk
