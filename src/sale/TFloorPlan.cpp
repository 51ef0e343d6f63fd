/*
 * Keeps the floor plan's rows as read from the services and turns the operator's taps and drags
 * into stored changes. Each editing call first asks MayEdit, then loads the source afresh, changes
 * it and saves it, and then Read replaces rows_. A pointer from Row therefore stays valid only
 * until the next Read. Names come from the prompts, and all geometry comes from
 * TFloorPlanGeometry.
 */
#include "sale/TFloorPlan.h"

#include "log/Log.h"
#include "sale/IDocListPrompts.h"

#include <algorithm>

namespace vesk {

TFloorPlan::TFloorPlan(IFloorPlanServices& services, IDocListPrompts& prompts,
                       const TPosRights& rights, int orderDocTypeId)
    : services_(services)
    , prompts_(prompts)
    , rights_(rights)
    , orderDocTypeId_(orderDocTypeId) {}

void TFloorPlan::Read() {
    rows_ = services_.Sources();
}

const TPlanSourceRow* TFloorPlan::Row(int sourceId) const {
    const auto found = std::ranges::find_if(
        rows_, [sourceId](const TPlanSourceRow& row) { return row.Source.Id == sourceId; });
    return found == rows_.end() ? nullptr : &*found;
}

std::optional<std::pair<int, std::string>> TFloorPlan::Choose(int sourceId) const {
    const TPlanSourceRow* row = Row(sourceId);
    // Without an order document type nothing can be chosen, even when the row exists.
    if (orderDocTypeId_ <= 0 || !row)
        return std::nullopt;
    return std::pair(row->Source.Id, row->Source.Description);
}

// Returns Failed with the tile unchanged when editing is not allowed, when the source is gone or
// when deleting it fails. The tile is turned into percent first so that IsOffPlan judges the
// stored corner. On an 800-pixel plan, a tile dropped at Left 850 gives X 106.25, which is off the
// plan. If the delete is declined, a 100-wide tile is pulled back to Left 700, X 87.5.
TFloorPlan::TRelease TFloorPlan::Release(int sourceId, TTileRect tile, TPlanSize plan) {
    TRelease release;
    release.Tile = tile;
    if (!MayEdit())
        return release;
    auto source = services_.LoadSource(sourceId);
    if (!source)
        return release;
    TFloorPlanGeometry::ToPercent(tile, plan, *source);
    if (TFloorPlanGeometry::IsOffPlan(*source)) {
        if (prompts_.Confirm("Želiš brisati vir?")) {
            if (!services_.DeleteSource(sourceId))
                return release;
            release.Outcome = TRelease::TOutcome::Deleted;
            Read();
            return release;
        }
        release.Tile = TFloorPlanGeometry::PulledBack(tile, plan);
        TFloorPlanGeometry::ToPercent(release.Tile, plan, *source);
        release.Outcome = TRelease::TOutcome::PulledBack;
    } else {
        release.Outcome = TRelease::TOutcome::Saved;
    }
    // A failed save marks the outcome Failed but keeps the pulled-back tile, and the rows are
    // reread either way.
    if (services_.SaveSource(*source) <= 0)
        release.Outcome = TRelease::TOutcome::Failed;
    Read();
    return release;
}

std::optional<int> TFloorPlan::SaveNamed(TPosSource source) {
    const auto name = prompts_.EditText("Vpiši ime vira", source.Description);
    if (!name)
        return std::nullopt;
    source.Description = *name;
    const int id = services_.SaveSource(source);
    if (id <= 0) {
        LogMessage(TLogLevel::Error, "(TfrmPosSelectSource) The source was not saved");
        return std::nullopt;
    }
    Read();
    return id;
}

std::optional<int> TFloorPlan::CopySource(int sourceId) {
    if (!MayEdit())
        return std::nullopt;
    const auto source = services_.LoadSource(sourceId);
    if (!source)
        return std::nullopt;
    return SaveNamed(TFloorPlanGeometry::Copy(*source));
}

std::optional<int> TFloorPlan::AddSource(const std::string& color) {
    if (!MayEdit())
        return std::nullopt;
    TPosSource source;
    source.Color = color;
    return SaveNamed(source);
}

bool TFloorPlan::SetColor(int sourceId, const std::string& color) {
    if (!MayEdit())
        return false;
    auto source = services_.LoadSource(sourceId);
    if (!source)
        return false;
    source->Color = color;
    const bool saved = services_.SaveSource(*source) > 0;
    // The rows are reread even after a failed save.
    Read();
    return saved;
}

} // namespace vesk
