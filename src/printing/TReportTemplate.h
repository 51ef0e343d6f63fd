#pragma once

#include "data/TDateTime.h"

#include <string>

namespace vesk {

/// One row of the template catalogue (`type_template`) with the printer it is assigned to.
struct TReportTemplate {
    int Id = 0;
    int ReportId = 0; ///< DOC_TYPE: the document type the template serves
    std::string DisplayName;
    std::string Description;
    bool DirectPrint = false; ///< "1": printed without preview
    std::string FileName;
    TDateTime LastChanged;
    std::string Params; ///< "DEFAULT" marks the default template, "DISABLED" hides it
    int AssignedPrinterId = 0;
    std::string AssignedPrinterName;
    std::string AssignedPrinterDescription;
    /// The document type whose templates are offered for a choice.
    int DocTypeId = 0;
};

} // namespace vesk
