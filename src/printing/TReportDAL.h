#pragma once

#include "data/TDataset.h"
#include "printing/TReportTemplate.h"

#include <memory>
#include <optional>

namespace vesk {

class TDbConnection;

/// The SQL of the template catalogue, table `type_template`.
class TReportDAL {
public:
    /// `connection` is not owned and must outlive the object.
    explicit TReportDAL(TDbConnection* connection)
        : connection_(connection) {}

    /// The row of `templateId`; nullopt when there is none or the read failed (logged).
    [[nodiscard]] std::optional<TReportTemplate> SelectTemplate(int templateId);
    /// The rows of a document type ordered by id, with `onlyActive` those whose `PARAMS` is
    /// empty or not "DISABLED"; null when the read failed.
    [[nodiscard]] std::unique_ptr<TDataset> SelectTemplates(int docTypeId, bool onlyActive);

private:
    TDbConnection* connection_;
};

} // namespace vesk
