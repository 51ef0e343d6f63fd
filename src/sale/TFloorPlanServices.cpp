/*
 * Serves the floor plan from the journal and the document manager. Sources flattens the journal's
 * view of sources joined with their orders into one row per source. Loading and saving pass
 * straight to the journal, and deleting a source also deletes the order kept for that table.
 */
#include "sale/TFloorPlanServices.h"

#include "documents/TDocManager.h"
#include "journal/TPosManager.h"
#include "log/Log.h"

namespace vesk {

TFloorPlanServices::TFloorPlanServices(TPosManager& journal, TDocManager& documents,
                                       int orderDocTypeId)
    : journal_(journal)
    , documents_(documents)
    , orderDocTypeId_(orderDocTypeId) {}

std::vector<TPlanSourceRow> TFloorPlanServices::Sources() {
    std::vector<TPlanSourceRow> rows;
    auto view = journal_.ViewSourcesAndDocs("");
    // No view yields an empty plan.
    if (!view)
        return rows;
    for (view->First(); !view->Eof(); view->Next()) {
        // Only the previous row is compared, so a source's rows must come next to each other in
        // the view for a source to show once.
        const int id = static_cast<int>(view->AsInt64("ID"));
        // A source shows once, with the first order linked to it.
        if (!rows.empty() && rows.back().Source.Id == id)
            continue;
        TPlanSourceRow row;
        row.Source.Id = id;
        row.Source.Description = view->AsText("DESCRIPTION");
        row.Source.X = view->AsDouble("X");
        row.Source.Y = view->AsDouble("Y");
        row.Source.Width = view->AsDouble("WIDTH");
        row.Source.Height = view->AsDouble("HEIGHT");
        row.Source.Color = view->AsText("COLOR");
        row.Source.DefaultUser = view->AsText("DEFAULT_USER");
        row.Source.Params = view->AsText("PARAMS");
        // A source without an order keeps the row's order fields at their defaults.
        if (!view->IsNull("DOC_ID_HEADER")) {
            row.OrderId = static_cast<int>(view->AsInt64("DOC_ID_HEADER"));
            row.UserEntry = view->AsText("USER_ENTRY");
            row.SumRetailTax = view->AsMoney("SUM_RETAILTAX");
            row.NotesEx = view->AsText("DOC_NOTES_EX");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<TPosSource> TFloorPlanServices::LoadSource(int id) {
    return journal_.LoadSource(id);
}

int TFloorPlanServices::SaveSource(TPosSource& source) {
    return journal_.SaveSource(source);
}

bool TFloorPlanServices::DeleteSource(int id) {
    if (!journal_.DeleteSource(id))
        return false;
    // The table's order goes with it: nothing could reach it any more.
    if (auto order = documents_.Load(orderDocTypeId_, "SOURCE:" + std::to_string(id))) {
        // The order is found under SOURCE: plus the id, for example SOURCE:7. A failure to delete
        // it is only logged: the source is already gone, so true is still returned.
        if (!documents_.Delete(order->Uniq))
            LogMessage(TLogLevel::Error, "(DeleteSource) The order of source ID="
                                             + std::to_string(id) + " was not deleted");
    }
    return true;
}

} // namespace vesk
