#pragma once

#include "sale/IFloorPlanServices.h"

namespace vesk {

class TDocManager;
class TPosManager;

/// The floor plan over the journal's order sources and the document manager.
class TFloorPlanServices : public IFloorPlanServices {
public:
    /// Neither is owned. `orderDocTypeId` is the type of the tables' orders.
    TFloorPlanServices(TPosManager& journal, TDocManager& documents, int orderDocTypeId);

    [[nodiscard]] std::vector<TPlanSourceRow> Sources() override;
    [[nodiscard]] std::optional<TPosSource> LoadSource(int id) override;
    [[nodiscard]] int SaveSource(TPosSource& source) override;
    [[nodiscard]] bool DeleteSource(int id) override;

private:
    TPosManager& journal_;
    TDocManager& documents_;
    int orderDocTypeId_;
};

} // namespace vesk
