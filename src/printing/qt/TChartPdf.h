#pragma once

#include <string>
#include <vector>

namespace vesk {

/// One coloured part of every bar (e.g. the takings of one payment mode per hour).
struct TBarSeries {
    std::string Name;
    std::vector<double> Values; ///< one per category
};

/// A one-page report for the owner: a title, a block of text lines (the figures) and a
/// chart of stacked bars with a legend.
struct TChartDocument {
    std::string Title;
    std::vector<std::string> Lines;
    std::string ChartTitle;
    std::vector<std::string> Categories;
    std::vector<TBarSeries> Series;
};

/// Draws the page as an A4 PDF into `file`. False when the file could not be written.
/// Needs a Qt GUI application (see `TQtHeadless`).
[[nodiscard]] bool WriteChartPdf(const TChartDocument& document, const std::string& file);

} // namespace vesk
