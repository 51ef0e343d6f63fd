/*
 * Turns a document type's property text into a set of TDocumentProperty flags by testing each
 * token of a fixed table as a substring of that text. The table pairs each token with a flag; a
 * token listed twice switches two flags, and a flag with no token can never be set from text.
 * FromText starts from an empty set and adds every flag whose token is found. The result therefore
 * depends only on which tokens occur, not on the order of the table or how often a token repeats
 * in the text.
 */
#include "documents/TDocumentProperties.h"

namespace vesk {
namespace {

// One table entry: the text to search for and the flag it switches on.
struct TPropertyToken {
    // Compared with the property text exactly as written; it views a string literal, so the table
    // holds no copies.
    std::string_view Token;
    TDocumentProperty Property;
};

// In the order the back office tests them. "NO_PRINT" switches two flags; dpForceServices
// has no token and stays off.
constexpr TPropertyToken kTokens[] = {
    {"NO_PRINT", TDocumentProperty::dpNoPrint},
    {"DIRECT_PRINT", TDocumentProperty::dpDirectPrint},
    {"NO_PRINT", TDocumentProperty::dpNoPrintDoc},
    {"PRINT_LABELS", TDocumentProperty::dpPrintLabels},
    {"PRINT_LABELS_QUANTITY", TDocumentProperty::dpPrintLabelsQuantity},
    {"PRINT_LABELS_INTERNAL", TDocumentProperty::dpPrintLabelsInternal},
    {"ASSIGNED", TDocumentProperty::dpAssigned},
    {"PLANNER", TDocumentProperty::dpPlanner},
    {"PAYMENT", TDocumentProperty::dpPayment},
    {"AUTO_PAY", TDocumentProperty::dpAutoPay},
    {"PAY_PRINT", TDocumentProperty::dpAutoPayPrint},
    {"DIRECT_LINK", TDocumentProperty::dpDirectLink},
    {"NO_LINK", TDocumentProperty::dpNoLink},
    {"DISCOUNT", TDocumentProperty::dpDiscount},
    {"KONSIG_FROM", TDocumentProperty::dpKonsigFromPartner},
    {"KONSIG_TO", TDocumentProperty::dpKonsigToPartner},
    {"UPDATE_KONS_STOCK", TDocumentProperty::dpUpdateKonsigStocks},
    {"INVERTED_STOCK_CHANGE", TDocumentProperty::dpInvertedStock},
    {"PRICE_RETAIL_RECALC", TDocumentProperty::dpRecalcRetailPrices},
    {"PRICE_PURCHASE_RECALC", TDocumentProperty::dpRecalcPurchasePrices},
    {"PRICE_PURCHASE_INPUT", TDocumentProperty::dpInputPurchasePrices},
    {"SERIAL_NUMBERS", TDocumentProperty::dpSerialNumbers},
    {"LOT_NUMBER", TDocumentProperty::dpLotNumber},
    {"BILL_OF_MATERIALS", TDocumentProperty::dpBillOfMaterials},
    {"PRODUCTION_ORDER", TDocumentProperty::dpProductionOrder},
    {"DIRECT_DETAIL", TDocumentProperty::dpDirectDetail},
    {"PRODUCTION_SHEET", TDocumentProperty::dpProductionSheet},
    {"PACKING_LIST", TDocumentProperty::dpPackingList},
    {"IGNORE_STOCKS", TDocumentProperty::dpIgnoreStocks},
    {"STOCK_PRICE_RECALC", TDocumentProperty::dpNivelacija},
    {"INVENTORY_RESULT", TDocumentProperty::dpInventoryResult},
    {"INVENTORY_DIFF", TDocumentProperty::dpInventoryDiff},
    {"INVENTORY_CORRECTION", TDocumentProperty::dpInventoryCorrection},
    {"HIGH_PRECISION", TDocumentProperty::dpHighPrecision},
    {"INSTALLMENT", TDocumentProperty::dpInstallment},
    {"WARNING", TDocumentProperty::dpWarning},
    {"SUMMARY", TDocumentProperty::dpSummary},
    {"SAVE_FILE", TDocumentProperty::dpSaveFile},
    {"SKIP_PRICE_CALC", TDocumentProperty::dpSkipPriceCalc},
    {"CLOSE_ON_USE", TDocumentProperty::dpCloseOnUse},
    {"NO_DIRECT_CREATE", TDocumentProperty::dpNoDirectCreate},
    {"NO_DUPLICATE_LINK", TDocumentProperty::dpNoLinkDuplicates},
    {"SELECT_TAX", TDocumentProperty::dpSelectTax},
    {"UPDATE_SUPPLIER", TDocumentProperty::dpUpdateSupplier},
    {"CHECK_PARTNER", TDocumentProperty::dpCheckPartner},
    {"NO_QTY", TDocumentProperty::dpNoQty},
    {"SHOW_EXPENSES", TDocumentProperty::dpShowExpenses},
    {"ALLOW_NEW_ITEM", TDocumentProperty::dpAllowNewItem},
    {"PURCHASE_TO_RETAIL", TDocumentProperty::dpRetailIsPurchase},
    {"RETAIL_TO_PURCHASE", TDocumentProperty::dpPurchaseIsRetail},
    {"INTERNAL_MOVE", TDocumentProperty::dpInternalMove},
    {"NO_TAX", TDocumentProperty::dpNoTax},
    {"NO_INPUT_PRICE", TDocumentProperty::dpNoInputPrice},
    {"NO_EDIT", TDocumentProperty::dpNoEdit},
    {"NO_CASH_EDIT", TDocumentProperty::dpNoCashEdit},
    {"VERSIONS", TDocumentProperty::dpVersions},
    {"USE_FACTORS", TDocumentProperty::dpUseFactors},
    {"SKIP_NIVELACIJA", TDocumentProperty::dpSkipNivelacija},
    {"INVERT_QTY", TDocumentProperty::dpInvertQty},
    {"HIDDEN", TDocumentProperty::dpHidden},
    {"STATS_INCLUDE", TDocumentProperty::dpStatsInclude},
    {"STATS_EXCLUDE", TDocumentProperty::dpStatsExclude},
    {"TDR_INCLUDE", TDocumentProperty::dpTdeInclude},
    {"TDR_EXCLUDE", TDocumentProperty::dpTdeExclude},
    {"DEL_ANYDOC", TDocumentProperty::dpDeleteAnyDoc},
    {"DEL_LASTDOC", TDocumentProperty::dpDeleteLastDoc},
    {"SORT_SERVICES", TDocumentProperty::dpSortServices},
    {"SYNC_TO_DEV", TDocumentProperty::dpSyncToDevice},
    {"SYNC_FROM_DEV", TDocumentProperty::dpSyncFromDevice},
    {"LOT_DATES", TDocumentProperty::dpLotDates},
    {"WARN_ON_STOCK", TDocumentProperty::dpWarnStock},
    {"EXPORT_ACCOUNT", TDocumentProperty::dpExport},
    {"TAX_REPORT", TDocumentProperty::dpTaxReport},
    {"CUSTOM_RUN", TDocumentProperty::dpCustomRun},
    {"TAX_NOSAVE", TDocumentProperty::dpTaxNoSave},
    {"COPY_INSTALLMENTS", TDocumentProperty::dpCopyInstallments},
    {"HOSTEL", TDocumentProperty::dpHostel},
    {"MOVE_PAY", TDocumentProperty::dpCopyPayments},
    {"PROFORMA", TDocumentProperty::dpProforma},
    {"OFFER", TDocumentProperty::dpOffer},
    {"SHARED_EXPENSE", TDocumentProperty::dpSharedExpense},
    {"NO_DISCOUNT", TDocumentProperty::dpNoDiscount},
    {"TRACK_USED", TDocumentProperty::dpTrackUsed},
    {"TRACK_COLOR", TDocumentProperty::dpTrackColor},
    {"TRACK_USING", TDocumentProperty::dpTrackUsing},
    {"UPDATE_RETAIL", TDocumentProperty::dpUpdateRetail},
    {"ADD_SERIALS", TDocumentProperty::dpAddSerials},
    {"ATTACHMENTS", TDocumentProperty::dpAttachments},
    {"KEEP_SERIAL", TDocumentProperty::dpKeepserial},
    {"CALC_FROM_TAX", TDocumentProperty::dpCalcFromTax},
    {"SHARE_FROM_COUNT", TDocumentProperty::dpShareFromCount},
    {"CALC_DATE_SENT", TDocumentProperty::dpCalcDateSent},
    {"CUSTOM_PARTNER", TDocumentProperty::dpCustomPartner},
    {"MULTI_DB", TDocumentProperty::dpMultiDb},
    {"SEND_LINKED_DOCS", TDocumentProperty::dpSendLinkedDocs},
    {"INPUT_NO_TAX", TDocumentProperty::dpInputNoTax},
};

} // namespace

// Empty text gives an empty set. Tokens match anywhere, so some lines switch on more than their
// own flag: INPUT_NO_TAX also sets dpNoTax, and COPY_INSTALLMENTS also sets dpInstallment.
TDocumentProperties TDocumentProperties::FromText(std::string_view propertyText) {
    TDocumentProperties properties;
    // Every entry is tested, so the text is scanned once per token whatever it contains.
    for (const auto& [token, property] : kTokens) {
        // A plain case-sensitive search: a lower-case token does not match, and the characters
        // around a match are not checked.
        if (propertyText.find(token) != std::string_view::npos) {
            // Adding a flag that is already set changes nothing. That is how the two NO_PRINT
            // entries give two separate flags, while the same line repeated in the text adds
            // nothing more.
            properties.Add(property);
        }
    }
    return properties;
}

} // namespace vesk
