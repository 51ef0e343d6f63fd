#pragma once

#include "data/Money.h"
#include "journal/TPosSource.h"

#include <optional>
#include <string>
#include <vector>

namespace vesk {

/// A table of the floor plan with its open order, when it has one.
struct TPlanSourceRow {
    TPosSource Source;
    int OrderId = 0; ///< 0: no order
    std::string UserEntry;
    Money SumRetailTax;
    std::string NotesEx;
};

/// What the floor plan asks of the rest of the till; the program implements it over the
/// journal's order sources and the document manager.
class IFloorPlanServices {
public:
    virtual ~IFloorPlanServices() = default;
    /// Every source by id with its order; empty when the read failed.
    [[nodiscard]] virtual std::vector<TPlanSourceRow> Sources() = 0;
    [[nodiscard]] virtual std::optional<TPosSource> LoadSource(int id) = 0;
    /// The id (a new one for id 0); 0 when it was not stored.
    [[nodiscard]] virtual int SaveSource(TPosSource& source) = 0;
    /// Deletes the source and its open order; false when the source was not deleted.
    [[nodiscard]] virtual bool DeleteSource(int id) = 0;
};

} // namespace vesk
