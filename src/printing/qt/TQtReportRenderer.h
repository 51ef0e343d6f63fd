#pragma once

#include "printing/TReportLayout.h"

#include <QImage>
#include <QString>

class QPainter;

namespace vesk {

/// Draws laid-out report pages with QPainter: into a PDF file, onto a printer's pages or
/// into a picture. Text uses DejaVu Sans (shipped with the till's packages), so the pages
/// look alike on every workstation.
class TQtReportRenderer {
public:
    /// Draws page `page` with `pixelsPerMm` device pixels per millimetre; the painter's
    /// origin is the paper's top left corner.
    static void DrawPage(QPainter& painter, const TReportLayout& layout, std::size_t page,
                         double pixelsPerMm);

    /// Writes every page into a PDF file (a roll becomes one long page). False with the
    /// reason in `error` when the file cannot be written.
    [[nodiscard]] static bool WritePdf(const TReportLayout& layout, const QString& fileName,
                                       QString& error);

    /// The width in millimetres that a text box's text takes on paper in its font, so a
    /// template's fixed captions can be checked against their boxes.
    [[nodiscard]] static double TextWidth(const TLayoutBox& box);

    /// One page as a picture with white paper at `dotsPerInch`.
    [[nodiscard]] static QImage RenderPage(const TReportLayout& layout, std::size_t page,
                                           int dotsPerInch);
};

} // namespace vesk
