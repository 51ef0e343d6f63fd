/*
 * Copies a document into caller-owned tables for screens and report templates: one header row, one
 * row per item, and optionally rows per tax entry and per parameter. DocumentToDataset runs the
 * steps in a fixed order. It empties the tables unless appending, adds the type's CUSTOM_IBAN
 * value as a document parameter, writes the header, loads missing item products through the
 * context's loaders, writes the items, optionally rewrites placeholders, writes taxes and
 * parameters, and ends with the UPNQR text. Every write goes through Set, which records only the
 * first failure in lastError_, so a missing column does not stop the writes that follow it.
 */
#include "documents/TDocumentDataset.h"

#include "documents/TDocument.h"

#include <unordered_map>

namespace vesk {
namespace {

// Halfway cases round to the even last digit; every rounding in this file uses this mode.
constexpr RoundingMode kEven = RoundingMode::TiesToEven;

// Maps the type's stock direction to the one-letter DOCTYPE header code: "I" for input, "O" for
// output, and "-" for any other direction or for a document with no type.
std::string DirectionCode(const TDocType* type) {
    if (!type) {
        return "-";
    }
    switch (type->DocStockType) {
    case TDocumentType::dtInput:
        return "I";
    case TDocumentType::dtOutput:
        return "O";
    default:
        return "-";
    }
}

// Gives the STOCK_INFLUENCE header code: "+" when the type increases stock, "-" when it decreases
// it, and "0" for anything else or when there is no type.
std::string StockInfluenceCode(const TDocType* type) {
    if (!type) {
        return "0";
    }
    switch (type->StockInfluence) {
    case TDocStockInfluence::dsiIncrease:
        return "+";
    case TDocStockInfluence::dsiDecrease:
        return "-";
    default:
        return "0";
    }
}

// Columns of the items table, resolved once per document instead of once per cell.
enum TItemColumn : std::size_t {
    icIdx,
    icHeaderId,
    icProductId,
    icDescription,
    icPricePurchaseNoTax,
    icPricePurchaseNoTaxRebate,
    icPricePurchaseNoTaxRebateCost,
    icTaxIn,
    icPricePurchaseOriginal,
    icPricePurchase,
    icRebate,
    icMarza,
    icMarzaValue,
    icPriceRetailWithTaxNoDiscount,
    icPriceRetail,
    icPriceRetailWithTax,
    icTax,
    icQty,
    icFactor,
    icDiscount,
    icSerialNumber,
    icLotDate1,
    icLotDate2,
    icIsNew,
    icSumPurchaseNoTax,
    icSumPurchaseNoTax2,
    icSumPurchaseNoTaxCosts,
    icSumRetail,
    icSumRetailTax,
    icSumRetailWithTax,
    icBom,
    icRebate1,
    icRebate2,
    icRebate3,
    icManufacturerId,
    icPartnerId,
    icTypeId,
    icTypeDescription,
    icTypeParams,
    icName,
    icPartnerProdId,
    icEm,
    icEm2,
    icEan,
    icIsService,
    icParam1,
    icParam2,
    icParam3,
    icParam4,
    icParam5,
    icParam6,
    icX,
    icY,
    icZ,
    icWeight,
    icPositive,
    // Not a column but the number of columns; it sizes kItemColumnNames and the per-call lookup
    // array in WriteItems.
    icCount
};

// Column names indexed by TItemColumn, so each name must sit at the position of its enumerator. A
// new column needs an enumerator before icCount and its name at the same place here, or every
// later column is looked up under the wrong name.
constexpr const char* kItemColumnNames[icCount] = {
    "IDX",
    "HEADER_ID",
    "PRODUCT_ID",
    "DESCRIPTION",
    "PRICE_PURCHASE_NOTAX",
    "PRICE_PURCHASE_NOTAX_REBATE",
    "PRICE_PURCHASE_NOTAX_REBATECOST",
    "TAX_IN",
    "PRICE_PURCHASE_ORIGINAL",
    "PRICE_PURCHASE",
    "REBATE",
    "MARZA",
    "MARZA_VALUE",
    "PRICE_RETAIL_WITH_TAX_NODISCOUNT",
    "PRICE_RETAIL",
    "PRICE_RETAIL_WITH_TAX",
    "TAX",
    "QTY",
    "FACTOR",
    "DISCOUNT",
    "SERIAL_NUMBER",
    "LOT_DATE1",
    "LOT_DATE2",
    "IS_NEW",
    "SUM_PURCHASE_NOTAX",
    "SUM_PURCHASE_NOTAX2",
    "SUM_PURCHASE_NOTAXCOSTS",
    "SUM_RETAIL",
    "SUM_RETAILTAX",
    "SUM_RETAILWITHTAX",
    "BOM",
    "REBATE1",
    "REBATE2",
    "REBATE3",
    "MANUFACTURER_ID",
    "PARTNER_ID",
    "TYPE_ID",
    "TYPE_DESCRIPTION",
    "TYPE_PARAMS",
    "NAME",
    "PARTNER_PROD_ID",
    "EM",
    "EM2",
    "EAN",
    "IS_SERVICE",
    "PARAM1",
    "PARAM2",
    "PARAM3",
    "PARAM4",
    "PARAM5",
    "PARAM6",
    "X",
    "Y",
    "Z",
    "WEIGHT",
    "POSITIVE",
};

// The printing roundings of the item sums, which differ from those of the totals.
void RecalcItemSumsForPrint(TDocItem& item) {
    // Every sum uses the quantity in base units, Qty times Factor; for example Qty 3 with Factor 2
    // gives 6. Purchase sums keep four decimals; only the original purchase sum is rounded to two.
    const double quantity = item.Qty * item.Factor;
    item.SumPurchaseNoTax =
        Money::FromDouble(item.PricePurchaseNoTax.ToDouble() * quantity, 4, kEven);
    item.SumPurchaseNoTaxRebates =
        Money::FromDouble(item.PricePurchaseNoTaxRebate.ToDouble() * quantity, 4, kEven);
    item.SumPurchaseNoTaxRebateCost =
        Money::FromDouble(item.PricePurchaseNoTaxRebateCost.ToDouble() * quantity, 4, kEven);
    item.SumPurchase = Money::FromDouble(item.PricePurchase.ToDouble() * quantity, 4, kEven);
    item.SumPurchaseOriginal =
        Money::FromDouble(item.PricePurchaseOriginal.ToDouble() * quantity, 2, kEven);
    // Tax is a percent, so 22 gives a factor of 1.22; with zero tax the factor is 1.0, which the
    // no-discount gross sum at the end still uses.
    const double taxFactor = item.Tax / 100.0 + 1.0;
    // With tax, the net sum keeps four decimals and the gross is rounded to two, and the tax is
    // taken as their difference so net plus tax gives back the gross; for example PriceRetail 10,
    // quantity 3 and Tax 22 give SumRetail 30, SumRetailWithTax 36.60 and SumRetailTax 6.60.
    if (item.Tax != 0) {
        item.SumRetail = Money::FromDouble(item.PriceRetail * quantity, 4, kEven);
        item.SumRetailWithTax = Money::FromDouble(taxFactor * item.SumRetail.ToDouble(), 2, kEven);
        item.SumRetailTax = item.SumRetailWithTax - item.SumRetail;
    } else {
        // Without tax the net sum is rounded to two decimals at once, the gross equals it and the
        // tax sum is zero.
        item.SumRetail = Money::FromDouble(item.PriceRetail * quantity, 2, kEven);
        item.SumRetailWithTax = item.SumRetail.Round(2, kEven);
        item.SumRetailTax = Money();
    }
    // The no-discount sums start from the price before the item discount and use the same tax
    // factor as the discounted ones.
    item.SumRetailNoDiscount =
        Money::FromDouble(item.PriceRetailOriginal.ToDouble() * quantity, 4, kEven);
    item.SumRetailWithTaxNoDiscount =
        Money::FromDouble(taxFactor * item.SumRetailNoDiscount.ToDouble(), 2, kEven);
}

} // namespace

// Keeps the loaders, clock and settings for every later call on this instance.
TDocumentDataset::TDocumentDataset(TContext context)
    : context_(std::move(context)) {}

// Keeps only the first error of a call, so LastError names the first column that failed rather
// than the last.
void TDocumentDataset::Fail(const std::string& error) {
    if (lastError_.empty()) {
        lastError_ = "(DocumentToDataset) " + error;
    }
}

// Writes by name; a failed write, such as one to a column the table lacks, is recorded through
// Fail and the caller carries on.
void TDocumentDataset::Set(TDataset& table, std::string_view column, const TFieldValue& value) {
    if (!table.SetField(column, value)) {
        Fail("Cannot write column " + std::string(column) + "!");
    }
}

// Writes by column index, as WriteItems does with its resolved indices; the error message reads
// the column's name from the table's column list.
void TDocumentDataset::Set(TDataset& table, std::size_t column, const TFieldValue& value) {
    if (!table.SetField(column, value)) {
        Fail("Cannot write column " + table.Columns().at(column).Name + "!");
    }
}

// For optional columns: writes only when the table has the column, so its absence records no
// error.
void TDocumentDataset::SetIfPresent(TDataset& table, std::string_view column,
                                    const TFieldValue& value) {
    if (table.HasColumn(column)) {
        Set(table, column, value);
    }
}

// Returns true only when no write failed. lastError_ is cleared first so an error from an earlier
// call cannot carry over into this result.
bool TDocumentDataset::DocumentToDataset(TDocument* document, TDataset& header, TDataset& items,
                                         bool replacePlaceholders, bool append, TDataset* params,
                                         TDataset* taxes) {
    lastError_.clear();
    if (!document) {
        // Set directly rather than through Fail, since nothing can have been recorded yet; the
        // tables are left as they were.
        lastError_ = "(DocumentToDataset) No document!";
        return false;
    }
    // Without append all four tables start empty; with it, this document's rows are added after
    // whatever the tables already hold.
    if (!append) {
        header.Clear();
        items.Clear();
        if (params) {
            params->Clear();
        }
        if (taxes) {
            taxes->Clear();
        }
    }
    // The IBAN becomes a document parameter before any table is written, so WriteParams copies it
    // into the parameter table; it also stays in the document after the call.
    if (const TDocType* type = document->DocType()) {
        if (const auto iban = type->PropertyValue("CUSTOM_IBAN")) {
            document->AddParam("CUSTOM_IBAN", *iban, "", 1, true);
        }
    }
    // Products are loaded before the items are written so the product columns can be filled, and
    // placeholders are replaced only after the item rows exist.
    WriteHeader(*document, header);
    LoadProducts(*document);
    WriteItems(*document, items);
    if (replacePlaceholders) {
        ReplacePlaceholders(*document, items);
    }
    if (taxes) {
        WriteTaxes(*document, *taxes);
    }
    if (params) {
        WriteParams(*document, *params);
    }
    // The QR text is built last, from the document as the earlier steps left it, and only for
    // header tables that have the column.
    if (header.HasColumn("UPNQR")) {
        Set(header, "UPNQR", TUpnQr::Build(*document, context_.UpnQr));
    }
    return lastError_.empty();
}

// Appends one header row for the writes that follow; nearly every column is required, and a
// missing one only records an error.
void TDocumentDataset::WriteHeader(TDocument& document, TDataset& header) {
    const TDocType* type = document.DocType();
    header.Append();
    Set(header, "ID", document.Uniq);
    Set(header, "BUSINESS_YEAR", document.BusinessYear);
    Set(header, "DOC_TYPE", document.DocTypeId());
    Set(header, "DOC_ID", document.DocId());
    Set(header, "DOC_TIME", document.DateLastModify);
    // Partner id 0 stands for a document without a partner.
    Set(header, "PARTNER_ID", document.Partner ? document.Partner->Id : 0);
    Set(header, "STATUS", static_cast<int>(document.Status));
    Set(header, "LINK_TO_DOC", document.Link);
    Set(header, "NOTES", document.Notes);
    Set(header, "NOTES_EX", document.NotesEx);
    Set(header, "DATE_ENTRY", document.DateDocument());
    Set(header, "DATE_SENT", document.DateDelivery);
    Set(header, "DATE_EXPIRE", document.DateExpire);
    Set(header, "LOCKED", document.IsClosed() ? "1" : "0");
    Set(header, "PAYMENT_ID", document.PaymentMode);
    Set(header, "EAN", document.EAN);
    Set(header, "USER_ENTRY", document.UserOwnerId);
    Set(header, "USER_ASSIGNED", document.UserAssignedId);
    Set(header, "PARAM1", document.Param1);
    Set(header, "PARAM2", document.Param2);
    Set(header, "PARAM3", document.Param3);
    Set(header, "PARAM4", document.Param4);
    Set(header, "PARAM5", document.Param5);
    Set(header, "PARAM6", document.Param6);
    Set(header, "EXTRA_TRANSPORT", document.ExtraTransport);
    Set(header, "EXTRA_CUSTOMS", document.ExtraCustoms);
    Set(header, "EXTRA_STOCK", document.ExtraStock);
    Set(header, "EXTRA_OTHER", document.ExtraOther);
    Set(header, "EXTRA_TRANSPORT_TAX", document.ExtraTransportTax);
    Set(header, "EXTRA_CUSTOMS_TAX", document.ExtraCustomsTax);
    Set(header, "EXTRA_STOCK_TAX", document.ExtraStockTax);
    Set(header, "EXTRA_OTHER_TAX", document.ExtraOtherTax);
    Set(header, "EXTRA_TRANSPORT_NOTAX", document.ExtraTransportNoTax);
    Set(header, "EXTRA_CUSTOMS_NOTAX", document.ExtraCustomsNoTax);
    Set(header, "EXTRA_STOCK_NOTAX", document.ExtraStockNoTax);
    Set(header, "EXTRA_OTHER_NOTAX", document.ExtraOtherNoTax);
    Set(header, "DISCOUNT_1", document.Discount1);
    Set(header, "DISCOUNT_2", document.Discount2);
    Set(header, "DISCOUNT_3", document.Discount3);
    Set(header, "DISCOUNT_4", document.Discount4);
    Set(header, "DISCOUNT_EXTRA", document.DiscountExtra);
    Set(header, "BANK_CALL", document.BankCall);
    // Without a type, PROPERTIES and DOC_TYPE_DESCRIPTION get empty text and the two codes below
    // their neutral values.
    Set(header, "PROPERTIES", type ? type->PropertyText() : std::string());
    Set(header, "DOCTYPE", DirectionCode(type));
    Set(header, "STOCK_INFLUENCE", StockInfluenceCode(type));
    Set(header, "SUM_PAYED", document.ValuePayed);
    SetIfPresent(header, "INSTALLMENT_VALUE", document.ValueInstallment());
    // The sum columns come as a group: the presence of SUM_PURCHASE decides, and once it is there
    // the other seven sum columns must exist too.
    if (header.HasColumn("SUM_PURCHASE")) {
        Set(header, "SUM_PURCHASE_NOTAX", document.ValuePurchaseNoTaxCosts);
        Set(header, "SUM_PURCHASE", document.ValuePurchase);
        Set(header, "SUM_RETAIL", document.ValueRetail);
        Set(header, "SUM_RETAIL_NO_DISCOUNT", document.ValueRetailNoDiscount);
        // SUM_TAX is an unrounded difference, while SUM_RETAIL_TAX holds the gross value itself.
        Set(header, "SUM_TAX", document.ValueRetailWithTax - document.ValueRetail);
        Set(header, "SUM_RETAIL_TAX", document.ValueRetailWithTax);
        Set(header, "SUM_RETAIL_TAX_NO_DISCOUNT", document.ValueRetailWithTaxNoDiscount);
        // Both values are rounded to two decimals before the subtraction; for example 100.456 and
        // 90.454 become 100.46 and 90.45, giving 10.01.
        Set(header, "SUM_DISCOUNT_TAX",
            document.ValueRetailWithTaxNoDiscount.Round(2, kEven)
                - document.ValueRetailWithTax.Round(2, kEven));
    }
    Set(header, "PRINT_COUNT", document.PrintCount);
    Set(header, "CATEGORY_ID", document.Category);
    Set(header, "FURS_ID", document.FursId);
    Set(header, "DOC_TYPE_DESCRIPTION", type ? type->Description : std::string());
    // Partner columns are written only for a document with a partner; otherwise they keep whatever
    // the appended row holds.
    if (document.Partner) {
        const TDocPartner& partner = *document.Partner;
        Set(header, "PARTNER_NAME", partner.PartnerName);
        Set(header, "PARTNER_ADDRESS", partner.Address);
        Set(header, "PARTNER_ZIP", partner.Zip);
        Set(header, "PARTNER_CITY", partner.City);
        Set(header, "PARTNER_COUNTRY", partner.Country);
        Set(header, "PARTNER_TAX", partner.TaxId);
    } else {
        // Later readers (the payment code, printing) expect a partner record.
        document.Partner = TDocPartner();
    }
    // The user names are written only when they were loaded, and then the column must exist.
    if (document.UserOwnerName) {
        Set(header, "USER_ENTRY_NAME", *document.UserOwnerName);
    }
    if (document.UserAssignedName) {
        Set(header, "USER_ASSIGNED_NAME", *document.UserAssignedName);
    }
    Set(header, "ZOI", document.ZOI);
    Set(header, "EOR", document.EOR);
}

// Gives each item that has a positive product id but no product its product, through the context's
// loaders; items with id 0 or less, or with a product already set, are left alone.
void TDocumentDataset::LoadProducts(TDocument& document) {
    std::vector<TDocItem*> missing;
    for (const auto& item : document.Specification()) {
        if (!item->Product && item->ProductId > 0) {
            missing.push_back(item.get());
        }
    }
    // With nothing missing, no loader is called at all.
    if (missing.empty()) {
        return;
    }
    // The bulk path depends on the document's total item count, not on how many products are
    // missing: 51 items with one missing product still take it. Without a bulk loader, a document
    // of any size falls through to the per-item loader.
    if (document.ItemCount() > kBulkProductLoadAbove && context_.LoadProducts) {
        // One query for the whole document instead of one per item.
        std::vector<int> ids;
        ids.reserve(missing.size());
        for (const TDocItem* item : missing) {
            ids.push_back(item->ProductId);
        }
        // When an id repeats, emplace keeps the first product returned, and every item with that
        // id gets a copy of it.
        std::unordered_map<int, TDocItemProduct> byId;
        for (auto& product : context_.LoadProducts(ids)) {
            byId.emplace(product.Id, std::move(product));
        }
        // Ids the bulk loader did not return leave their items without a product.
        for (TDocItem* item : missing) {
            const auto found = byId.find(item->ProductId);
            if (found != byId.end()) {
                item->Product = found->second;
            }
        }
        return;
    }
    // With no per-item loader the products stay missing, and those items' product columns are not
    // written.
    if (!context_.LoadProduct) {
        return;
    }
    // One call per missing item; an empty optional from the loader leaves that item without a
    // product.
    for (TDocItem* item : missing) {
        item->Product = context_.LoadProduct(item->ProductId);
    }
}

// Resolves every item column once, then appends one row per item in specification order. set
// records an error for a missing required column, while setIfPresent skips an optional one
// silently.
void TDocumentDataset::WriteItems(TDocument& document, TDataset& items) {
    std::optional<std::size_t> column[icCount];
    for (std::size_t i = 0; i < icCount; ++i) {
        column[i] = items.FindColumn(kItemColumnNames[i]);
    }
    const auto set = [&](TItemColumn which, const TFieldValue& value) {
        if (column[which]) {
            Set(items, *column[which], value);
        } else {
            Fail(std::string("Cannot write column ") + kItemColumnNames[which] + "!");
        }
    };
    const auto setIfPresent = [&](TItemColumn which, const TFieldValue& value) {
        if (column[which]) {
            Set(items, *column[which], value);
        }
    };
    for (const auto& itemPointer : document.Specification()) {
        TDocItem& item = *itemPointer;
        items.Append();
        // Both margin columns below use the purchase price after rebate and costs: with cost 10,
        // PriceRetail 12.5, Qty 4 and Factor 1, MARZA is 25 percent and MARZA_VALUE is 10. A cost
        // of zero or less gives MARZA 0 instead of a division.
        const double cost = item.PricePurchaseNoTaxRebateCost.ToDouble();
        set(icIdx, item.ItemIndex);
        set(icHeaderId, document.Uniq);
        set(icProductId, item.ProductId);
        // DESCRIPTION, PRICE_RETAIL_WITH_TAX_NODISCOUNT, IS_NEW and POSITIVE are the optional item
        // columns, along with the measures; all the others must exist.
        setIfPresent(icDescription, item.Description);
        set(icPricePurchaseNoTax, item.PricePurchaseNoTax);
        set(icPricePurchaseNoTaxRebate, item.PricePurchaseNoTaxRebate);
        set(icPricePurchaseNoTaxRebateCost, item.PricePurchaseNoTaxRebateCost);
        set(icTaxIn, item.TaxIn);
        set(icPricePurchaseOriginal, item.PricePurchaseOriginal);
        set(icPricePurchase, item.PricePurchase);
        set(icRebate, item.Rebate);
        set(icMarza, cost > 0 ? (item.PriceRetail / cost - 1.0) * 100.0 : 0.0);
        set(icMarzaValue, (item.PriceRetail - cost) * item.Qty * item.Factor);
        // Named "with tax" in the templates, but it has always held the net price before
        // the item discount.
        setIfPresent(icPriceRetailWithTaxNoDiscount, item.PriceRetailOriginal);
        set(icPriceRetail, item.PriceRetail);
        set(icPriceRetailWithTax, item.PriceRetailWithTax);
        set(icTax, item.Tax);
        set(icQty, item.Qty);
        set(icFactor, item.Factor);
        set(icDiscount, item.Discount);
        set(icSerialNumber, item.SerialNumber);
        set(icLotDate1, item.LotDate1);
        set(icLotDate2, item.LotDate2);
        setIfPresent(icIsNew, item.IsNew);
        // Recomputes the item's sums with the print roundings and stores them in the item itself,
        // so the document keeps these values after the call; the sum columns below read them.
        RecalcItemSumsForPrint(item);
        set(icSumPurchaseNoTax, item.SumPurchaseNoTax);
        set(icSumPurchaseNoTax2, item.SumPurchaseNoTaxRebates);
        set(icSumPurchaseNoTaxCosts, item.SumPurchaseNoTaxRebateCost);
        set(icSumRetail, item.SumRetail);
        set(icSumRetailTax, item.SumRetailTax);
        set(icSumRetailWithTax, item.SumRetailWithTax);
        set(icBom, item.BillOfMaterials);
        set(icRebate1, item.Rebate1);
        set(icRebate2, item.Rebate2);
        set(icRebate3, item.Rebate3);
        // Product columns are filled only for items with a product; otherwise they keep what the
        // appended row holds, and no error is recorded.
        if (item.Product) {
            const TDocItemProduct& product = *item.Product;
            set(icManufacturerId, product.ManufacturerId);
            set(icPartnerId, product.PartnerId);
            set(icTypeId, product.TypeId);
            set(icTypeDescription, product.TypeDescription);
            set(icTypeParams, product.TypeParams);
            set(icName, product.ItemName);
            set(icPartnerProdId, product.PartnerProdId);
            set(icEm, product.EM);
            set(icEm2, product.EM2);
            set(icEan, product.EAN);
            set(icIsService, product.IsService ? "1" : "0");
            set(icParam1, product.Param1);
            set(icParam2, product.Param2);
            set(icParam3, product.Param3);
            set(icParam4, product.Param4);
            set(icParam5, product.Param5);
            set(icParam6, product.Param6);
            // Older templates have only some of the measures, always the leading ones.
            const std::pair<TItemColumn, double> measures[] = {
                {icX, product.X}, {icY, product.Y}, {icZ, product.Z}, {icWeight, product.Weight}};
            // Stops at the first measure column the table lacks, so later measures are skipped
            // even when present: a table with X, Y and WEIGHT but no Z gets only X and Y.
            for (const auto& [which, value] : measures) {
                if (!column[which]) {
                    break;
                }
                set(which, value);
            }
        }
        // POSITIVE is true for a quantity of zero as well.
        setIfPresent(icPositive, item.Qty >= 0);
    }
}

// Passes every non-null DESCRIPTION and NAME cell through the placeholder replacement, using this
// document for each one. It walks every row of the table, including rows an earlier appending call
// left there.
void TDocumentDataset::ReplacePlaceholders(const TDocument& document, TDataset& items) {
    // The time is read once, so every cell of one call sees the same moment.
    const TDateTime now = context_.Now ? context_.Now() : TDateTime::Now();
    for (const char* name : {"DESCRIPTION", "NAME"}) {
        const auto column = items.FindColumn(name);
        if (!column) {
            continue;
        }
        for (std::size_t row = 0; row < items.RowCount(); ++row) {
            (void)items.MoveTo(row);
            const TFieldValue& value = items.Field(*column);
            if (value.IsNull()) {
                continue;
            }
            const std::string text = value.AsText();
            const std::string replaced =
                TDocPlaceholders::Replace(text, document, now, context_.MonthNames);
            // Only cells whose text changed are written back.
            if (replaced != text) {
                Set(items, *column, replaced);
            }
        }
    }
}

// Writes one row per tax entry. The document parameter CLEN_76 equal to "1" selects the
// reverse-charge list; any other value, or none, selects the normal one.
void TDocumentDataset::WriteTaxes(const TDocument& document, TDataset& taxes) {
    const bool reverseCharge = document.GetParam("CLEN_76") == "1";
    for (const TDocTax& entry : reverseCharge ? document.TaxesReverse : document.Taxes) {
        taxes.Append();
        Set(taxes, "HEADER_ID", document.Uniq);
        Set(taxes, "TAX_RATE", entry.TaxRate);
        // Base and value are rounded to two decimals, while SUM_VALUE is written as stored.
        Set(taxes, "TAX_BASE", entry.TaxBase.Round(2, kEven));
        Set(taxes, "TAX_VALUE", Money::FromDouble(entry.TaxValue, 2, kEven));
        Set(taxes, "SUM_VALUE", entry.SumValue);
    }
}

// One row per document parameter in stored order, including the CUSTOM_IBAN entry
// DocumentToDataset may have added.
void TDocumentDataset::WriteParams(const TDocument& document, TDataset& params) {
    for (const TDocParam& param : document.Params) {
        params.Append();
        Set(params, "HEADER_ID", document.Uniq);
        Set(params, "IDX", param.Index);
        Set(params, "PARAM", param.ParName);
        Set(params, "VALUE", param.ParValue);
        Set(params, "EXTRA", param.Extra);
        Set(params, "IS_VISIBLE", param.Visible ? "1" : "0");
    }
}

} // namespace vesk
