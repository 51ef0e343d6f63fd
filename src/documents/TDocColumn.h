#pragma once

#include "data/TListCondition.h"

namespace vesk {

/// The columns of the header lists a document list may be narrowed by. Callers pick from
/// these names instead of writing SQL, so no text of theirs ever becomes part of a statement.
struct TDocColumn {
    static constexpr const char* Id = "ID";
    static constexpr const char* BusinessYear = "BUSINESS_YEAR";
    static constexpr const char* DocType = "DOC_TYPE";
    static constexpr const char* DocId = "DOC_ID";
    static constexpr const char* Status = "STATUS";
    static constexpr const char* PartnerId = "PARTNER_ID";
    static constexpr const char* Link = "LINK_TO_DOC";
    static constexpr const char* BankCall = "BANK_CALL";
    static constexpr const char* DateEntry = "DATE_ENTRY";  ///< the document date
    static constexpr const char* DocDay = "DOC_DATE_ENTRY"; ///< the document day
    static constexpr const char* DateExpire = "DATE_EXPIRE";
    static constexpr const char* DocTime = "DOC_TIME";
    static constexpr const char* UserEntry = "USER_ENTRY";
    static constexpr const char* PaymentId = "PAYMENT_ID";
    static constexpr const char* Category = "CATEGORY_ID";
    static constexpr const char* FursId = "FURS_ID";
    static constexpr const char* DocUniq = "DOC_UNIQ";
    static constexpr const char* Properties = "PROPERTIES";
    static constexpr const char* SumRetailTax = "SUM_RETAILTAX";
    static constexpr const char* NotesEx = "DOC_NOTES_EX"; ///< an open order's name

    /// Every column above: the whitelist of the header lists.
    [[nodiscard]] static const TListColumns& All();
};

} // namespace vesk
