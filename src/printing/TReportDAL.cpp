/*
 * Reads the type_template catalogue with one shared column list, either as a single template by id
 * or as a dataset of a document type's rows. Both run parameterised queries and turn the
 * LAST_CHANGED text into a date and time.
 */
#include "printing/TReportDAL.h"

#include "data/ExecQuery.h"

#include <cstdio>

namespace vesk {
namespace {

constexpr const char* kColumns =
    "SELECT ID, DOC_TYPE, NAME, DESCRIPTION, FILENAME, DIRECT_PRINT, LAST_CHANGED, PARAMS "
    "FROM type_template";

// Reads "year-month-day hour:minute:second"; a value with only the date gives that day at
// 00:00:00, and fewer than three numbers, as with empty text, gives a default date and time.
TDateTime DateTimeOf(const TQuery& row, const char* column) {
    const std::string text = row.AsText(column);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second)
        < 3) {
        return {};
    }
    return TDateTime::FromDate(year, month, day, hour, minute, second);
}

} // namespace

std::optional<TReportTemplate> TReportDAL::SelectTemplate(int templateId) {
    auto query = NewQuery("Template", connection_, std::string(kColumns) + " WHERE ID = :ID");
    query->SetParam("ID", templateId);
    // A failed query and a missing row both give nullopt, so callers cannot tell them apart.
    if (!ExecQueryParam(query.get()) || query->Eof()) {
        return std::nullopt;
    }
    TReportTemplate result;
    result.Id = static_cast<int>(query->AsInt64("ID"));
    result.ReportId = static_cast<int>(query->AsInt64("DOC_TYPE"));
    // DocTypeId takes the template's own document type, since the query reads no separate column
    // for it; the assigned printer fields stay empty.
    result.DocTypeId = result.ReportId;
    result.DisplayName = query->AsText("NAME");
    result.Description = query->AsText("DESCRIPTION");
    result.FileName = query->AsText("FILENAME");
    result.DirectPrint = query->AsText("DIRECT_PRINT") == "1";
    result.LastChanged = DateTimeOf(*query, "LAST_CHANGED");
    result.Params = query->AsText("PARAMS");
    return result;
}

std::unique_ptr<TDataset> TReportDAL::SelectTemplates(int docTypeId, bool onlyActive) {
    std::string sql = std::string(kColumns) + " WHERE DOC_TYPE = :DOC_TYPE";
    if (onlyActive) {
        // PARAMS IS NULL is tested apart because a NULL compared with <> is neither true nor false
        // and would drop the row.
        sql += " AND (PARAMS IS NULL OR PARAMS <> \"DISABLED\")";
    }
    sql += " ORDER BY ID";
    auto query = NewQuery("Templates", connection_, sql);
    query->SetParam("DOC_TYPE", docTypeId);
    if (!ExecQueryParam(query.get())) {
        return nullptr;
    }
    using T = TFieldType;
    // The dataset declares every column the loop below sets, in the query's order.
    auto rows =
        std::make_unique<TDataset>(std::vector<TDatasetColumn>{{"ID", T::Integer},
                                                               {"DOC_TYPE", T::Integer},
                                                               {"NAME", T::Text},
                                                               {"DESCRIPTION", T::Text},
                                                               {"FILENAME", T::Text},
                                                               {"DIRECT_PRINT", T::Text},
                                                               {"LAST_CHANGED", T::DateTime},
                                                               {"PARAMS", T::Text}});
    for (query->First(); !query->Eof(); query->Next()) {
        rows->Append();
        (void)rows->SetField("ID", query->AsInt64("ID"));
        (void)rows->SetField("DOC_TYPE", query->AsInt64("DOC_TYPE"));
        (void)rows->SetField("NAME", query->AsText("NAME"));
        (void)rows->SetField("DESCRIPTION", query->AsText("DESCRIPTION"));
        (void)rows->SetField("FILENAME", query->AsText("FILENAME"));
        (void)rows->SetField("DIRECT_PRINT", query->AsText("DIRECT_PRINT"));
        (void)rows->SetField("LAST_CHANGED", DateTimeOf(*query, "LAST_CHANGED"));
        (void)rows->SetField("PARAMS", query->AsText("PARAMS"));
    }
    // Rewinds so the caller starts at the first row; with no rows the dataset is returned empty,
    // not null.
    rows->First();
    return rows;
}

} // namespace vesk
