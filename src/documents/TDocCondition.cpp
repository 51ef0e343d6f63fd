/*
 * Maps each column a condition may test to its header-list name, so only these fixed strings ever
 * reach a statement.
 */
#include "documents/TDocCondition.h"

namespace vesk {

const char* TDocCondition::ColumnName(TDocColumn column) {
    // The switch names every enumerator, so each listed column gets its own literal name.
    switch (column) {
    case TDocColumn::Id:
        return "ID";
    case TDocColumn::BusinessYear:
        return "BUSINESS_YEAR";
    case TDocColumn::DocType:
        return "DOC_TYPE";
    case TDocColumn::DocId:
        return "DOC_ID";
    case TDocColumn::Status:
        return "STATUS";
    case TDocColumn::PartnerId:
        return "PARTNER_ID";
    case TDocColumn::Link:
        return "LINK_TO_DOC";
    case TDocColumn::BankCall:
        return "BANK_CALL";
    case TDocColumn::DateEntry:
        return "DATE_ENTRY";
    case TDocColumn::DocDay:
        return "DOC_DATE_ENTRY";
    case TDocColumn::DateExpire:
        return "DATE_EXPIRE";
    case TDocColumn::DocTime:
        return "DOC_TIME";
    case TDocColumn::UserEntry:
        return "USER_ENTRY";
    case TDocColumn::PaymentId:
        return "PAYMENT_ID";
    case TDocColumn::Category:
        return "CATEGORY_ID";
    case TDocColumn::FursId:
        return "FURS_ID";
    case TDocColumn::DocUniq:
        return "DOC_UNIQ";
    case TDocColumn::Properties:
        return "PROPERTIES";
    case TDocColumn::SumRetailTax:
        return "SUM_RETAILTAX";
    }
    // A value outside the listed enumerators, such as one cast from an int, falls back to ID
    // rather than to a null pointer.
    return "ID";
}

} // namespace vesk
