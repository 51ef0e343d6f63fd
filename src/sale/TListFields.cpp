/*
 * Turns named fields of a bill line or a searched product into display text for the list row
 * templates. Money goes through Amount with two decimals, ties to even. Quantities, factors,
 * discounts, tax rates and stock go through Number, rounded to two decimals and written as the
 * shortest text. A field name neither function knows yields no value, so a caller can tell an
 * unknown field from an empty one.
 */
#include "sale/TListFields.h"

#include "config/TLocaleFormat.h"
#include "data/RoundingMode.h"

namespace vesk {

std::string TListFields::Amount(double value) {
    return TLocaleFormat::FormatNumber(value, 2, TLocaleFormat::TRounding::HalfEven, true);
}

std::string TListFields::Number(double value) {
    // Discounts typed in money become long fractions; two decimals are what is shown.
    const double rounded = RoundDecimals(value, 2, RoundingMode::TiesToEven);
    return TLocaleFormat::FloatToText(rounded);
}

std::optional<std::string> TListFields::BillField(const TSaleLine& line, std::string_view field) {
    // Both names give the line's name.
    if (field == "NAME" || field == "DESCRIPTION") {
        return line.Name;
    }
    if (field == "EAN") {
        return line.EAN;
    }
    if (field == "EM") {
        return line.EM;
    }
    if (field == "EM2") {
        return line.EM2;
    }
    if (field == "PRODUCT_ID") {
        return std::to_string(line.ProductId);
    }
    if (field == "QTY") {
        return Number(line.Qty);
    }
    if (field == "FACTOR") {
        return Number(line.Factor);
    }
    if (field == "DISCOUNT") {
        return Number(line.Discount);
    }
    if (field == "TAX") {
        return Number(line.Tax);
    }
    if (field == "PRICE_RETAIL") {
        return Amount(line.PriceRetail);
    }
    if (field == "PRICE_RETAIL_WITH_TAX") {
        return Amount(line.PriceRetailWithTax);
    }
    if (field == "PRICE_RETAIL_WITH_TAX_NODISCOUNT") {
        // These values are converted to double before formatting; the retail prices above are
        // passed as they are.
        return Amount(line.PriceRetailNoDiscount.ToDouble());
    }
    if (field == "PRICE_LIST_WITH_TAX") {
        return Amount(line.CataloguePriceWithTax.ToDouble());
    }
    if (field == "SUM_RETAILTAX") {
        return Amount(line.Amount().ToDouble());
    }
    if (field == "IS_NEW") {
        // A flag, written as "1" or "0" without number formatting.
        return line.IsNew ? "1" : "0";
    }
    return std::nullopt;
}

std::optional<std::string> TListFields::ProductField(const TProductListRow& row,
                                                     std::string_view field) {
    if (field == "ID") {
        return std::to_string(row.Id);
    }
    if (field == "NAME") {
        return row.Name;
    }
    if (field == "EAN") {
        return row.EAN;
    }
    if (field == "MANUFACTURER") {
        return row.Manufacturer;
    }
    if (field == "STOCK") {
        return Number(row.Stock);
    }
    if (field == "PRICE_RETAIL_WITH_TAX") {
        return Amount(row.PriceRetailWithTax.ToDouble());
    }
    return std::nullopt;
}

} // namespace vesk
