/*
 * Passes catalogue reads to an owned report DAL and template file transfers to the table manager,
 * which may be null, in which case files are only checked on disk and never stored.
 */
#include "printing/TPrintManager.h"

#include "data/TTableManager.h"

#include <system_error>

namespace vesk {

TPrintManager::TPrintManager(TDbConnection* connection, TTableManager* tables)
    : dal_(std::make_unique<TReportDAL>(connection))
    , tables_(tables) {}

std::optional<TReportTemplate> TPrintManager::GetTemplate(int templateId) {
    return dal_->SelectTemplate(templateId);
}

std::unique_ptr<TDataset> TPrintManager::GetTemplates(int docTypeId, bool onlyActive) {
    return dal_->SelectTemplates(docTypeId, onlyActive);
}

bool TPrintManager::LoadTemplateFile(const std::filesystem::path& fileName) {
    // The result of the fetch is not used; success is judged by what is on disk, so a file already
    // there from before also passes.
    if (tables_ != nullptr) {
        (void)tables_->GetResource(fileName);
    }
    // On failure file_size returns the largest value, which is above 0, so only the trailing error
    // check rejects a file whose size cannot be read.
    std::error_code error;
    return std::filesystem::is_regular_file(fileName, error)
           && std::filesystem::file_size(fileName, error) > 0 && !error;
}

bool TPrintManager::StoreTemplateFile(const std::filesystem::path& fileName) {
    return tables_ != nullptr && tables_->SetResource(fileName, true);
}

} // namespace vesk
