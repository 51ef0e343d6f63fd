/*
 * Reads document templates, products and the bills linked to a booking for the booking rules, and
 * turns query rows into plain value lists. Each method asks the document manager or the
 * environment once. It returns an empty list or none when nothing came back, so callers never
 * handle a query themselves.
 */
#include "accommodation/THostelDocumentsAdapter.h"

#include "data/TQuery.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"

namespace vesk {

THostelDocumentsAdapter::THostelDocumentsAdapter(TDocManager& documents,
                                                 IDocEnvironment& environment)
    : documents_(documents)
    , environment_(environment) {}

std::vector<THostelTemplateRow> THostelDocumentsAdapter::GetDocTemplate(const std::string& tag) {
    std::vector<THostelTemplateRow> rows;
    auto query = documents_.GetDocTemplate(tag);
    // No query gives an empty list, the same result as a template with no rows.
    if (!query)
        return rows;
    for (query->First(); !query->Eof(); query->Next()) {
        THostelTemplateRow row;
        row.ProductId = static_cast<int>(query->AsInt64("PRODUCT_ID"));
        row.Params = query->AsText("PARAMS");
        row.Qty = query->AsText("QTY");
        row.Factor = query->AsText("FACTOR");
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<TDocItemProduct> THostelDocumentsAdapter::LoadProduct(int productId) {
    // Ids of zero or below return none without calling the environment.
    if (productId <= 0)
        return std::nullopt;
    return environment_.LoadProduct(productId);
}

std::vector<THostelLinkedDocument>
THostelDocumentsAdapter::LinkedDocuments(const std::string& link) {
    std::vector<THostelLinkedDocument> documents;
    auto query = documents_.ViewByLink(0, link, "");
    if (!query)
        return documents;
    for (query->First(); !query->Eof(); query->Next()) {
        THostelLinkedDocument document;
        document.HeaderId = static_cast<int>(query->AsInt64("ID"));
        document.DocumentNumber = query->AsText("DOC_UNIQ");
        // A bill counts as registered when either FURS_ID or EOR holds any text.
        document.Registered = !query->AsText("FURS_ID").empty() || !query->AsText("EOR").empty();
        documents.push_back(std::move(document));
    }
    return documents;
}

} // namespace vesk
