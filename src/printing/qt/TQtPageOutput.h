#pragma once

#include "printing/IPageOutput.h"

#include <chrono>

class QWidget;

namespace vesk {

/// The page devices drawn with Qt: "PDF" writes the file; "Printer" draws the pages into a
/// PDF and hands that to the CUPS queue, then follows the job until the print server
/// reports its end (Qt's own printer path reports nothing once the job left the program);
/// "Screen" shows the pages in the print preview window.
class TQtPageOutput final : public IPageOutput {
public:
    /// `parent` of the preview window may be null; it is not owned.
    explicit TQtPageOutput(QWidget* parent = nullptr,
                           std::chrono::milliseconds jobTimeout = std::chrono::seconds(60))
        : parent_(parent)
        , jobTimeout_(jobTimeout) {}

    TPrintJob Print(const TReportLayout& layout, const std::string& queue,
                    const std::string& title) override;
    void Preview(const TReportLayout& layout, const std::string& title) override;
    bool WritePdf(const TReportLayout& layout, const std::filesystem::path& file,
                  std::string& error) override;

private:
    QWidget* parent_;
    std::chrono::milliseconds jobTimeout_;
};

} // namespace vesk
