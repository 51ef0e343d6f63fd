#pragma once

#include "sale/IFloorPlanServices.h"
#include "sale/TFloorPlanGeometry.h"
#include "sale/TPosRights.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

class IDocListPrompts;

/// The rules of the floor plan ("Izberi mizo"): choosing a table, and in edit mode moving,
/// resizing, copying, adding, colouring and deleting tables. Every change is stored at once.
class TFloorPlan {
public:
    /// None is owned. `orderDocTypeId` is `DefaultSourceDocTypeId`: without it no table
    /// can be chosen.
    TFloorPlan(IFloorPlanServices& services, IDocListPrompts& prompts, const TPosRights& rights,
               int orderDocTypeId);
    // The rights are held by reference: a temporary would be gone before the first question.
    TFloorPlan(IFloorPlanServices&, IDocListPrompts&, TPosRights&&, int) = delete;

    void Read();
    [[nodiscard]] const std::vector<TPlanSourceRow>& Rows() const { return rows_; }
    [[nodiscard]] const TPlanSourceRow* Row(int sourceId) const;

    /// "Urejanje virov" may be switched on.
    [[nodiscard]] bool MayEdit() const { return rights_.May(TPosRight::EditSources); }
    /// A tap outside edit mode: the source's id and name when a table may be chosen.
    [[nodiscard]] std::optional<std::pair<int, std::string>> Choose(int sourceId) const;

    /// What became of a tile let go after a drag.
    struct TRelease {
        enum class TOutcome { Saved, Deleted, PulledBack, Failed } Outcome = TOutcome::Failed;
        TTileRect Tile; ///< where the tile stands now
    };
    /// Stores the tile's new place; a tile off the plan is deleted after "Da" (with its
    /// open order) or pulled back after "Ne".
    [[nodiscard]] TRelease Release(int sourceId, TTileRect tile, TPlanSize plan);
    /// Ctrl + tap: a named copy of the source; its id, none when cancelled or not stored.
    [[nodiscard]] std::optional<int> CopySource(int sourceId);
    /// "Dodaj": a new source in the middle of the plan; its id, none when cancelled.
    [[nodiscard]] std::optional<int> AddSource(const std::string& color);
    /// A double tap's new colour, stored.
    [[nodiscard]] bool SetColor(int sourceId, const std::string& color);

private:
    [[nodiscard]] std::optional<int> SaveNamed(TPosSource source);

    IFloorPlanServices& services_;
    IDocListPrompts& prompts_;
    const TPosRights& rights_;
    int orderDocTypeId_;
    std::vector<TPlanSourceRow> rows_;
};

} // namespace vesk
