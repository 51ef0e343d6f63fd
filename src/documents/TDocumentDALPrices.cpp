// The price and stock questions the processing stages ask about earlier documents.

#include "data/ExecQuery.h"
#include "documents/DocSqlValues.h"
#include "documents/TDocumentDAL.h"
#include "log/Log.h"

namespace vesk {

// Returns the latest entry date among headers of the given type that have at least one item for
// the product. A failed query and an empty result both log at level 4 and give no value.
std::optional<TDateTime> TDocumentDAL::GetLastDocArtDate(int type, int productId) {
    auto query = NewQuery("GetLastDocArtDate", connection_,
                          "SELECT MAX(h.DATE_ENTRY) AS D FROM doc_headers h JOIN doc_items i ON "
                          "i.HEADER_ID = h.ID WHERE h.DOC_TYPE = :T AND i.PRODUCT_ID = :P");
    query->SetParam("T", type);
    query->SetParam("P", productId);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        LogMessage(4, "(GetLastDocArtDate) " + query->LastError());
        return std::nullopt;
    }
    return DateTimeOf(*query, "D");
}

// Documents of the same second count as earlier when this one has no row yet (it is being
// saved now) or when their row is older.

std::optional<TDocumentDAL::TLastPrice> TDocumentDAL::GetLastPrice(int exceptHeaderId,
                                                                   int productId, TDateTime date) {
    // Looks for the newest purchase prices of the product on stock-increasing document types whose
    // properties contain PRICE_PURCHASE_RECALC. The header `exceptHeaderId` is always skipped.
    // When several lines qualify, the latest date wins, then the highest header id, then the
    // highest item index, so the last line of the last document is used.
    auto query = NewQuery(
        "GetLastPrice", connection_,
        "SELECT i.PRICE_PURCHASE, i.PRICE_PURCHASE_NOTAX_REBATE FROM doc_items i JOIN "
        "doc_headers h ON h.ID = i.HEADER_ID JOIN type_document t ON t.ID = h.DOC_TYPE WHERE "
        "i.PRODUCT_ID = :P AND h.ID <> :U AND (h.DATE_ENTRY < :D OR (h.DATE_ENTRY = :D AND (:U = 0 "
        "OR h.ID < :U))) AND t.STOCK_INFLUENCE = \"+\" "
        "AND t.PROPERTIES LIKE \"%PRICE_PURCHASE_RECALC%\" ORDER BY h.DATE_ENTRY DESC, h.ID "
        "DESC, i.IDX DESC LIMIT 1");
    query->SetParam("P", productId);
    query->SetParam("U", exceptHeaderId);
    // With `exceptHeaderId` 0, every header entered at exactly `date` counts as earlier. With 50,
    // only headers with ids below 50 do.
    BindDateTime(*query, "D", date);
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(GetLastPrice) " + query->LastError());
        return std::nullopt;
    }
    // Finding no earlier purchase is a normal outcome, so it is not logged; only a failed query
    // is.
    if (query->RowCount() == 0) {
        return std::nullopt;
    }
    return TLastPrice{MoneyOf(*query, "PRICE_PURCHASE"),
                      MoneyOf(*query, "PRICE_PURCHASE_NOTAX_REBATE")};
}

// Sums QTY times FACTOR, added for "+" types, subtracted for "-" types, ignored otherwise. The
// inventory header always adds, whatever its type's influence. With an inventory, headers entered
// before its date are dropped. For example, counted 10, then receiving 5 and issuing 3, gives 12.
std::optional<double> TDocumentDAL::GetLastStock(int productId, TDateTime date, int exceptHeaderId,
                                                 int inventoryHeaderId) {
    // Movements after the inventory count on top of the counted quantity; without an
    // inventory every movement before the date.
    auto query = NewQuery(
        "GetLastStock", connection_,
        "SELECT COALESCE(SUM(CASE WHEN h.ID = :INV THEN i.QTY * i.FACTOR WHEN t.STOCK_INFLUENCE "
        "= \"+\" THEN i.QTY * i.FACTOR WHEN t.STOCK_INFLUENCE = \"-\" THEN -i.QTY * i.FACTOR "
        "ELSE 0 END), 0) AS S FROM doc_items i JOIN doc_headers h ON h.ID = i.HEADER_ID JOIN "
        "type_document t ON t.ID = h.DOC_TYPE WHERE i.PRODUCT_ID = :P AND h.ID <> :U AND "
        "(h.DATE_ENTRY < :D OR (h.DATE_ENTRY = :D AND (:U = 0 OR h.ID < :U))) AND (:INV <= 0 OR "
        "h.ID = :INV OR h.DATE_ENTRY >= (SELECT "
        "DATE_ENTRY FROM doc_headers WHERE ID = :INV))");
    query->SetParam("P", productId);
    query->SetParam("U", exceptHeaderId);
    query->SetParam("INV", inventoryHeaderId);
    BindDateTime(*query, "D", date);
    // COALESCE turns an empty sum into 0, so a product with no movements gives 0 rather than no
    // value.
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        LogMessage(4, "(GetLastStock) " + query->LastError());
        return std::nullopt;
    }
    return query->AsDouble("S");
}

} // namespace vesk
