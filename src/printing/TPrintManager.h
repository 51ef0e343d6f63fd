#pragma once

#include "data/TDataset.h"
#include "printing/TReportDAL.h"
#include "printing/TReportTemplate.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace vesk {

class TDbConnection;
class TTableManager;

/// The template catalogue and the template files kept in the database. The stored files
/// belong to the table manager; this manager asks it for them.
class TPrintManager {
public:
    /// `connection` and `tables` are not owned and must outlive the manager.
    TPrintManager(TDbConnection* connection, TTableManager* tables);

    /// The catalogue row; nullopt when there is none.
    [[nodiscard]] std::optional<TReportTemplate> GetTemplate(int templateId);
    /// The rows of a document type; with `onlyActive` without the "DISABLED" ones. Null when
    /// the catalogue cannot be read.
    [[nodiscard]] std::unique_ptr<TDataset> GetTemplates(int docTypeId, bool onlyActive);
    /// Brings the file from the database's stored files; true when it now exists with a
    /// size above 0.
    [[nodiscard]] bool LoadTemplateFile(const std::filesystem::path& fileName);
    /// Stores an edited template file back into the database and tells the other
    /// workstations to refresh their copies.
    [[nodiscard]] bool StoreTemplateFile(const std::filesystem::path& fileName);

private:
    std::unique_ptr<TReportDAL> dal_;
    TTableManager* tables_;
};

} // namespace vesk
