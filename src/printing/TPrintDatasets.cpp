/*
 * Builds the named datasets that print templates read: document header, items, taxes, params,
 * partner, company, payments and Dokument. The constructor fixes the columns. FillDocument runs
 * the document filler into the header, item, param and tax tables, then adds print-only fields and
 * calculated item columns; the other Fill methods replace their own tables. Bind hands out
 * pointers by name, so this object must outlive the report's use of them, and later fills show
 * through.
 */
#include "printing/TPrintDatasets.h"

#include "documents/TDocItem.h"
#include "documents/TDocument.h"
#include "fiscal/TDavBlag.h"
#include "fiscal/TFursInvoice.h"

namespace vesk {
namespace {

using T = TFieldType;

std::vector<TDatasetColumn> HeaderColumns() {
    std::vector<TDatasetColumn> columns = {
        {"ID", T::Integer},
        {"BUSINESS_YEAR", T::Text},
        {"DOC_TYPE", T::Integer},
        {"DOC_ID", T::Integer},
        {"DOC_TIME", T::DateTime},
        {"PARTNER_ID", T::Integer},
        {"STATUS", T::Integer},
        {"LINK_TO_DOC", T::Text},
        {"NOTES", T::Text},
        {"NOTES_EX", T::Text},
        {"DATE_ENTRY", T::DateTime},
        {"DATE_SENT", T::DateTime},
        {"DATE_EXPIRE", T::DateTime},
        {"LOCKED", T::Text},
        {"PAYMENT_ID", T::Integer},
        {"EAN", T::Text},
        {"USER_ENTRY", T::Text},
        {"USER_ASSIGNED", T::Text},
        {"DISCOUNT_EXTRA", T::Money},
        {"BANK_CALL", T::Text},
        {"PROPERTIES", T::Text},
        {"DOCTYPE", T::Text},
        {"STOCK_INFLUENCE", T::Text},
        {"SUM_PAYED", T::Money},
        {"INSTALLMENT_VALUE", T::Money},
        {"PRINT_COUNT", T::Integer},
        {"CATEGORY_ID", T::Integer},
        {"FURS_ID", T::Text},
        {"DOC_TYPE_DESCRIPTION", T::Text},
        {"ZOI", T::Text},
        {"EOR", T::Text},
        {"PARTNER_NAME", T::Text},
        {"PARTNER_ADDRESS", T::Text},
        {"PARTNER_ZIP", T::Text},
        {"PARTNER_CITY", T::Text},
        {"PARTNER_COUNTRY", T::Text},
        {"PARTNER_TAX", T::Text},
        {"USER_ENTRY_NAME", T::Text},
        {"USER_ASSIGNED_NAME", T::Text},
        {"UPNQR", T::Text},
        {"DOC_UNIQ", T::Text},
        {"QRCODE", T::Text},
        {"SUM_DUE", T::Money},
    };
    // Generates the columns PARAM1 to PARAM6 as text.
    for (const char* name : {"PARAM1", "PARAM2", "PARAM3", "PARAM4", "PARAM5", "PARAM6"}) {
        columns.push_back({name, T::Text});
    }
    for (const char* cost : {"TRANSPORT", "CUSTOMS", "STOCK", "OTHER"}) {
        for (const char* suffix : {"", "_TAX", "_NOTAX"}) {
            // Adds twelve money columns, such as EXTRA_TRANSPORT, EXTRA_CUSTOMS_TAX and
            // EXTRA_OTHER_NOTAX.
            columns.push_back({std::string("EXTRA_") + cost + suffix, T::Money});
        }
    }
    for (const char* name : {"DISCOUNT_1", "DISCOUNT_2", "DISCOUNT_3", "DISCOUNT_4"}) {
        columns.push_back({name, T::Float});
    }
    for (const char* name :
         {"SUM_PURCHASE_NOTAX", "SUM_PURCHASE", "SUM_RETAIL", "SUM_RETAIL_NO_DISCOUNT", "SUM_TAX",
          "SUM_RETAIL_TAX", "SUM_RETAIL_TAX_NO_DISCOUNT", "SUM_DISCOUNT_TAX"}) {
        columns.push_back({name, T::Money});
    }
    return columns;
}

std::vector<TDatasetColumn> ItemColumns() {
    std::vector<TDatasetColumn> columns = {
        {"IDX", T::Integer},
        {"HEADER_ID", T::Integer},
        {"PRODUCT_ID", T::Integer},
        {"DESCRIPTION", T::Text},
        {"TAX_IN", T::Float},
        {"REBATE", T::Float},
        {"MARZA", T::Float},
        {"MARZA_VALUE", T::Float},
        {"PRICE_RETAIL", T::Float},
        {"TAX", T::Float},
        {"QTY", T::Float},
        {"FACTOR", T::Float},
        {"DISCOUNT", T::Float},
        {"SERIAL_NUMBER", T::Text},
        {"LOT_DATE1", T::DateTime},
        {"LOT_DATE2", T::DateTime},
        {"BOM", T::Integer},
        {"REBATE1", T::Float},
        {"REBATE2", T::Float},
        {"REBATE3", T::Float},
        {"MANUFACTURER_ID", T::Integer},
        {"PARTNER_ID", T::Integer},
        {"TYPE_ID", T::Integer},
        {"TYPE_DESCRIPTION", T::Text},
        {"TYPE_PARAMS", T::Text},
        {"NAME", T::Text},
        {"PARTNER_PROD_ID", T::Text},
        {"EM", T::Text},
        {"EM2", T::Text},
        {"EAN", T::Text},
        {"IS_SERVICE", T::Text},
        {"IS_NEW", T::Boolean},
        {"POSITIVE", T::Boolean},
        {"PRICE_RETAIL_WITH_TAX_NODISCOUNT", T::Money},
    };
    for (const char* name :
         {"PRICE_PURCHASE_NOTAX", "PRICE_PURCHASE_NOTAX_REBATE", "PRICE_PURCHASE_NOTAX_REBATECOST",
          "PRICE_PURCHASE_ORIGINAL", "PRICE_PURCHASE", "PRICE_RETAIL_WITH_TAX",
          "SUM_PURCHASE_NOTAX", "SUM_PURCHASE_NOTAX2", "SUM_PURCHASE_NOTAXCOSTS", "SUM_RETAIL",
          "SUM_RETAILTAX", "SUM_RETAILWITHTAX"}) {
        columns.push_back({name, T::Money});
    }
    for (const char* name : {"PARAM1", "PARAM2", "PARAM3", "PARAM4", "PARAM5", "PARAM6"}) {
        columns.push_back({name, T::Text});
    }
    for (const char* name :
         {"TOTAL_PURCHASE", "PRICE_RETAIL_NO_DISCOUNT", "TOTAL_RETAIL", "TOTAL_NO_DISCOUNT",
          "TOTAL_WITH_TAX", "TOTAL_NO_DISCOUNT_WITH_TAX", "TOTAL_DISCOUNT_WITH_TAX"}) {
        columns.push_back({name, T::Money});
    }
    return columns;
}

std::vector<TDatasetColumn> PartnerColumns() {
    // Partner and company share these columns. LOGO is set only for the company.
    return {{"ID", T::Integer},  {"NAME", T::Text},         {"ADDRESS", T::Text},
            {"ZIP", T::Text},    {"CITY", T::Text},         {"COUNTRY", T::Text},
            {"TAX_ID", T::Text}, {"BANK_ACCOUNT", T::Text}, {"LOGO", T::Text}};
}

void WritePartner(TDataset& table, const TDocPartner& partner) {
    // Appends one row and sets every column except LOGO. SetField results are ignored, so a failed
    // write leaves that field unset without any error.
    table.Append();
    (void)table.SetField("ID", partner.Id);
    (void)table.SetField("NAME", partner.PartnerName);
    (void)table.SetField("ADDRESS", partner.Address);
    (void)table.SetField("ZIP", partner.Zip);
    (void)table.SetField("CITY", partner.City);
    (void)table.SetField("COUNTRY", partner.Country);
    (void)table.SetField("TAX_ID", partner.TaxId);
    (void)table.SetField("BANK_ACCOUNT", partner.BankAccount);
}

// Amounts of the calculated columns, in ten-thousandths as every amount.
Money Times(Money value, double factor) {
    // The result is rounded ties-to-even at Money's own precision.
    return value.MultipliedBy(factor, RoundingMode::TiesToEven);
}

// An item's three retail sums, saved before the filler runs.
struct TItemSums {
    Money SumRetail;
    Money SumRetailTax;
    Money SumRetailWithTax;
};

} // namespace

TPrintDatasets::TPrintDatasets()
    : document_(HeaderColumns())
    , items_(ItemColumns())
    , taxes_({{"HEADER_ID", T::Integer},
              {"TAX_RATE", T::Float},
              {"TAX_BASE", T::Money},
              {"TAX_VALUE", T::Money},
              {"SUM_VALUE", T::Money}})
    , params_({{"HEADER_ID", T::Integer},
               {"IDX", T::Integer},
               {"PARAM", T::Text},
               {"VALUE", T::Text},
               {"EXTRA", T::Text},
               {"IS_VISIBLE", T::Text}})
    , partner_(PartnerColumns())
    , company_(PartnerColumns()) {}

bool TPrintDatasets::FillDocument(TDocument& document, const TDocumentDataset::TContext& context,
                                  const std::string& taxNumber, std::string& error) {
    // The document's own item sums; the dataset pass recomputes (and stores) its own.
    std::vector<TItemSums> ownSums;
    // The sums are saved per item, and the items are restored by index, so the specification must
    // not change length during the fill.
    for (const auto& item : document.Specification()) {
        ownSums.push_back({item->SumRetail, item->SumRetailTax, item->SumRetailWithTax});
    }
    TDocumentDataset filler(context);
    const bool filled =
        filler.DocumentToDataset(&document, document_, items_, true, false, &params_, &taxes_);
    // The item sums are restored before the result is checked, so the document gets its own sums
    // back even when the fill fails.
    for (std::size_t i = 0; i < ownSums.size(); ++i) {
        TDocItem& item = *document.Specification()[i];
        item.SumRetail = ownSums[i].SumRetail;
        item.SumRetailTax = ownSums[i].SumRetailTax;
        item.SumRetailWithTax = ownSums[i].SumRetailWithTax;
    }
    if (!filled) {
        error = filler.LastError();
        return false;
    }
    // SetField writes the current row, so the cursor is moved to the single header row first.
    document_.First();
    (void)document_.SetField("DOC_UNIQ", document.DocUniqId());
    // For example, 100,00 with tax less 30,00 paid gives 70,00.
    const Money due = document.ValueRetailWithTax - document.ValuePayed;
    (void)document_.SetField("SUM_DUE", due);
    // An overpaid document gets no payment code. A remainder that rounds to 0,00 is not negative,
    // so it keeps UPNQR.
    if (due.Round(2, RoundingMode::TiesToEven).IsNegative()) {
        (void)document_.SetField("UPNQR", std::string());
    }
    // The receipt code needs both a tax number and a ZOI. It uses the last-modified time, to the
    // second.
    if (!taxNumber.empty() && !document.ZOI.empty()) {
        const TDateTime time = document.DateLastModify;
        TFursDateTime issued{time.Year(), time.Month(),  time.Day(),
                             time.Hour(), time.Minute(), time.Second()};
        (void)document_.SetField("QRCODE", TDavBlag::ReceiptCode(document.ZOI, taxNumber, issued));
    }
    // Rows are matched to saved sums by index. Only the first min(rows, items) rows get sums and
    // calculated columns.
    for (std::size_t row = 0; row < items_.RowCount() && row < ownSums.size(); ++row) {
        (void)items_.MoveTo(row);
        const TItemSums& sums = ownSums[row];
        (void)items_.SetField("SUM_RETAIL", sums.SumRetail);
        (void)items_.SetField("SUM_RETAILTAX", sums.SumRetailTax);
        (void)items_.SetField("SUM_RETAILWITHTAX", sums.SumRetailWithTax);
        // This reads the current row, so it must follow MoveTo and the sum writes.
        AddCalculatedColumns();
    }
    return true;
}

// The calculated item columns of the current row.
void TPrintDatasets::AddCalculatedColumns() {
    // Each column comes from the row's own fields. TOTAL_PURCHASE uses QTY without FACTOR.
    const double qty = items_.AsDouble("QTY");
    const double factor = items_.AsDouble("FACTOR");
    const double discount = items_.AsDouble("DISCOUNT");
    const double taxFactor = 1.0 + items_.AsDouble("TAX") / 100.0;
    const Money priceRetail = Money::FromDouble(items_.AsDouble("PRICE_RETAIL"));
    // For example, price 2,50 with QTY 4 and FACTOR 1 gives 10,00.
    const Money totalRetail = Times(priceRetail, qty * factor);
    const bool fullDiscount = discount == 100.0;
    // Undoes the discount. For example, a 20 % discount gives 1.25, so 8,00 becomes 10,00. A 100 %
    // discount would divide by zero, so it gives 0 and the undiscounted totals are 0.
    const double undiscounted = fullDiscount ? 0.0 : 1.0 / (1.0 - discount / 100.0);
    const Money totalNoDiscount = Times(totalRetail, undiscounted);
    (void)items_.SetField("TOTAL_PURCHASE", Times(items_.AsMoney("PRICE_PURCHASE"), qty));
    (void)items_.SetField("PRICE_RETAIL_NO_DISCOUNT", Times(priceRetail, undiscounted));
    (void)items_.SetField("TOTAL_RETAIL", totalRetail);
    (void)items_.SetField("TOTAL_NO_DISCOUNT", totalNoDiscount);
    (void)items_.SetField("TOTAL_WITH_TAX", Times(totalRetail, taxFactor));
    (void)items_.SetField("TOTAL_NO_DISCOUNT_WITH_TAX", Times(totalNoDiscount, taxFactor));
    (void)items_.SetField("TOTAL_DISCOUNT_WITH_TAX",
                          Times(totalNoDiscount - totalRetail, taxFactor));
}

void TPrintDatasets::FillPartner(const TDocPartner* partner) {
    // A null partner leaves the table empty, with no rows.
    partner_.Clear();
    if (partner != nullptr) {
        WritePartner(partner_, *partner);
    }
}

void TPrintDatasets::FillCompany(const TDocPartner& company, const std::string& logoFile) {
    // The company table always gets exactly one row, with LOGO set to the given file.
    company_.Clear();
    WritePartner(company_, company);
    (void)company_.SetField("LOGO", logoFile);
}

void TPrintDatasets::FillPayments(const TDataset& payments) {
    // Replaces the whole table with the given rows.
    payments_ = payments;
}

void TPrintDatasets::FillDokument(const TDataset& rows) {
    dokument_ = rows;
}

void TPrintDatasets::Bind(TReportData& data) const {
    // Passes addresses of members, so each fill done after Bind shows in the report without
    // binding again.
    data.SetDataset("Document", &document_);
    data.SetDataset("Items", &items_);
    data.SetDataset("DocTaxes", &taxes_);
    data.SetDataset("DocParams", &params_);
    data.SetDataset("Payments", &payments_);
    data.SetDataset("Partner", &partner_);
    data.SetDataset("Company", &company_);
    data.SetDataset("Dokument", &dokument_);
}

} // namespace vesk
