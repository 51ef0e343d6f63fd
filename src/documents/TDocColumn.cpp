/*
 * Builds the header-list column whitelist once, as a function-local static, and returns that same
 * list to every caller.
 */
#include "documents/TDocColumn.h"

namespace vesk {

const TListColumns& TDocColumn::All() {
    static const TListColumns columns{
        Id,       BusinessYear, DocType, DocId,      Status,       PartnerId, Link,
        BankCall, DateEntry,    DocDay,  DateExpire, DocTime,      UserEntry, PaymentId,
        Category, FursId,       DocUniq, Properties, SumRetailTax, NotesEx,
    };
    return columns;
}

} // namespace vesk
