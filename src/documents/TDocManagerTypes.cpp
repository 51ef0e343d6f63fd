// Document types and business years.
#include "documents/DocManagerText.h"
#include "documents/DocSqlValues.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "log/Log.h"

namespace vesk {
using namespace docmanager;

std::unique_ptr<TDocType> TDocManager::LoadDocType(int id) {
    return docTypeDal_->Load(id);
}

int TDocManager::SaveDocType(TDocType& type) {
    return docTypeDal_->Save(type);
}

void TDocManager::SetDocType(TDocument& document, int typeId) {
    // Loads a type only when the id changes, so passing the current type keeps the document's type
    // object as it is.
    if (typeId != document.DocTypeId()) {
        document.SetDocType(LoadDocType(typeId));
    }
}

// An id of 0 means no type carries the token; this is logged and gives null.
std::unique_ptr<TDocType> TDocManager::GetDocType(const std::string& token) {
    const int id = docTypeDal_->GetDocTypeFromProperty(token);
    if (id == 0) {
        LogMessage(4, "Missing doc type ID=\"" + std::to_string(id) + "\" with property \"" + token
                          + "\"");
        return nullptr;
    }
    return LoadDocType(id);
}

// Transfer targets are stored as id strings, and atoi turns a non-number into 0. Only active types
// with an id above 0 are returned.
std::vector<std::unique_ptr<TDocType>> TDocManager::GetDocumentTransfers(int typeId) {
    std::vector<std::unique_ptr<TDocType>> types;
    for (const auto& id : GetDocumentTransfersIds(typeId)) {
        auto type = LoadDocType(std::atoi(id.c_str()));
        if (type->Id > 0 && type->Active) {
            types.push_back(std::move(type));
        }
    }
    return types;
}

std::vector<std::unique_ptr<TDocType>>
TDocManager::GetDocumentTypes(const std::string& group, int userLevel, bool onlyActive) {
    return docTypeDal_->GetDocumentTypes(group, userLevel, onlyActive);
}

std::vector<std::string> TDocManager::GetDocumentTransfersIds(int typeId) {
    return LoadDocType(typeId)->TransferrableTo;
}

std::unique_ptr<TDocType> TDocManager::GetFirstDocumentType(const std::string& group) {
    auto types = docTypeDal_->GetDocumentTypes(group, TDocumentType::dtAll, 5);
    if (types.empty()) {
        LogMessage(4, "(GetFirstDocumentType) No templates for group \"" + group + "\"");
        return nullptr;
    }
    return std::move(types.front());
}

// Substring test over the stored properties of every type in group "MPO", active or not, so any
// property containing KONSIG counts.
bool TDocManager::HasDocTypeKonsig() {
    for (const auto& type : docTypeDal_->GetDocumentTypes("MPO", -1, false)) {
        if (type->StoredProperties().find("KONSIG") != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool TDocManager::HasDocTypeProduction() {
    for (const auto& type : docTypeDal_->GetDocumentTypes("MPO", -1, false)) {
        if (type->StoredProperties().find("BILL_OF_MATERIALS") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The trimmed DEFAULT_DOCUMENT_TAX must be a number in full: "22" gives 22, while "22%" or an
// empty value gives 0.
double TDocManager::GetDefaultTax() {
    const auto text = Trim(environment_->GetVariable("DEFAULT_DOCUMENT_TAX"));
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return text.empty() || *end != '\0' ? 0.0 : static_cast<float>(value);
}

// A type above 0 narrows the result to that type, and a non-empty token narrows it to documents
// whose properties contain the token.
std::unique_ptr<TQuery> TDocManager::ViewByLink(int type, const std::string& link,
                                                const std::string& token) {
    TListConditions conditions{{TDocColumn::Link, TListCompare::Equal, link}};
    if (type > 0) {
        conditions.push_back({TDocColumn::DocType, TListCompare::Equal, std::int64_t{type}});
    }
    if (!token.empty()) {
        conditions.push_back({TDocColumn::Properties, TListCompare::Contains, token});
    }
    return documentDal_->View(conditions, false);
}

// Loads the first row the view returns for this type, status and link; returns null when the view
// fails or is empty.
std::unique_ptr<TDocument> TDocManager::LoadLatest(int type, const std::string& link, int status) {
    auto rows = documentDal_->View({{TDocColumn::DocType, TListCompare::Equal, std::int64_t{type}},
                                    {TDocColumn::Status, TListCompare::Equal, std::int64_t{status}},
                                    {TDocColumn::Link, TListCompare::Equal, link}},
                                   false);
    if (!rows || rows->RowCount() == 0) {
        return nullptr;
    }
    rows->First();
    return Load(static_cast<int>(rows->AsInt64("ID")));
}

// Rows whose document does not load are skipped; a null or inactive query gives an empty list.
std::vector<std::unique_ptr<TDocument>> TDocManager::DsToList(TQuery* rows) {
    std::vector<std::unique_ptr<TDocument>> documents;
    if (!rows || !rows->Active()) {
        return documents;
    }
    for (rows->First(); !rows->Eof(); rows->Next()) {
        if (auto document = Load(static_cast<int>(rows->AsInt64("ID")))) {
            documents.push_back(std::move(document));
        }
    }
    return documents;
}

std::unique_ptr<TDocument> TDocManager::NewResult(int partnerId) {
    return New(docTypeDal_->GetDocTypeFromProperty("INVENTORY_RESULT"), partnerId);
}

// Falls back to the calendar year when the stored year cannot be read.
int TDocManager::GetBusinessYear() {
    return ReadBusinessYear().value_or(environment_->Now().Year());
}

// An unreadable variable gives nothing. An empty one is set to the calendar year, which is
// returned. A value that does not parse returns the calendar year without storing it.
std::optional<int> TDocManager::ReadBusinessYear() {
    const auto calendarYear = environment_->Now().Year();
    const auto stored = environment_->ReadVariable("BUSINESS_YEAR");
    if (!stored) {
        // Unknown is not "not set": storing the calendar year now could move a closing
        // year's documents into the next one.
        LogMessage(4, "BUSINESS_YEAR: could not be read");
        return std::nullopt;
    }
    const auto value = Trim(*stored);
    if (value.empty()) {
        LogMessage(3, "BUSINESS_YEAR: No year set - setting to " + std::to_string(calendarYear));
        (void)environment_->SetVariable("BUSINESS_YEAR", std::to_string(calendarYear));
        return calendarYear;
    }
    int year = calendarYear;
    return ParseInt(value, year) ? year : calendarYear;
}

// Years of 0 or below are ignored.
void TDocManager::SetBusinessYear(int year) {
    if (year > 0) {
        (void)environment_->SetVariable("BUSINESS_YEAR", std::to_string(year));
    }
}

// Archiving and restoring use the same DAL call, with the flag set to true or false.
bool TDocManager::ArchiveYear(int year) {
    LogMessage(2, "Arhiviranje leta " + std::to_string(year));
    return documentDal_->ArchiveYear(year, true);
}

bool TDocManager::DearchiveYear(int year) {
    LogMessage(2, "Dearhiviranje leta " + std::to_string(year));
    return documentDal_->ArchiveYear(year, false);
}

bool TDocManager::GetIsArchivedYear(int year) {
    return documentDal_->IsArchivedYear(year);
}

} // namespace vesk
