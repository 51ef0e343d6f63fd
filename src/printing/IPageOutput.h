#pragma once

#include "printing/TPrintJob.h"
#include "printing/TReportLayout.h"

#include <filesystem>
#include <string>

namespace vesk {

/// The devices that draw pages: "Printer" (a CUPS queue), "Screen" (a preview window) and
/// "PDF" (a file). The Qt renderer provides them; receipt printers need none of them.
class IPageOutput {
public:
    virtual ~IPageOutput() = default;
    /// Prints on the CUPS queue `queue` (empty: the default) and follows the job to its end.
    virtual TPrintJob Print(const TReportLayout& layout, const std::string& queue,
                            const std::string& title) = 0;
    /// Shows the pages in a preview window and returns when it closes.
    virtual void Preview(const TReportLayout& layout, const std::string& title) = 0;
    /// Writes the pages into a PDF file; false with the reason in `error`.
    virtual bool WritePdf(const TReportLayout& layout, const std::filesystem::path& file,
                          std::string& error) = 0;
};

} // namespace vesk
