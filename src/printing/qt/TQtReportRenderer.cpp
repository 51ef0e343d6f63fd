/*
 * Draws a TReportLayout, whose boxes are measured in millimetres, by scaling each box with a
 * pixels-per-millimetre factor in DrawPage, which the PDF writer and the picture renderer both
 * use. WritePdf gives the PDF the layout's own page size with no margins at 600 dpi and draws the
 * pages one after another. RenderPage draws on a white image at any dpi. TextWidth measures text
 * at the PDF's resolution, so its widths agree with the PDF output.
 */
#include "printing/qt/TQtReportRenderer.h"

#include "printing/TQrMatrix.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace vesk {
namespace {

constexpr double kMmPerInch = 25.4;
// TextWidth measures at this resolution too, so a measured width matches what the PDF draws.
constexpr int kPdfResolution = 600;

QFont BoxFont(const TLayoutBox& box, const QPaintDevice* device) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Point sizes relative to the device, so 9 pt is 9 pt on paper and in a picture.
    const double points = box.Large ? box.FontSize * 1.6 : box.FontSize;
    // Points become device pixels through the device's dpi: 9 pt at 600 dpi is 9/72*600 = 75 px,
    // and a Large 9 pt box is 14.4 pt, or 120 px. A font is never smaller than 1 px.
    font.setPixelSize(std::max(1, qRound(points / 72.0 * device->logicalDpiY())));
    font.setBold(box.Bold);
    return font;
}

void DrawQr(QPainter& painter, const TLayoutBox& box, const QRectF& area) {
    const auto matrix = TQrMatrix::Encode(box.Text, box.Qr);
    if (!matrix) {
        return;
    }
    // The code is a square. An area with no height falls back to its width, so a 30 mm wide box of
    // height 0 gets a 30 mm square.
    const double side = std::min(area.width(), area.height() > 0 ? area.height() : area.width());
    // For example, a 25-module code in a 300 px side gives 12 px modules.
    const double module = side / matrix->Size();
    // The pen and brush are changed only inside save/restore, so the boxes that follow keep their
    // own settings.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int y = 0; y < matrix->Size(); ++y) {
        for (int x = 0; x < matrix->Size(); ++x) {
            if (matrix->Dark(x, y)) {
                // A hair wider than the module, so neighbours meet without white seams.
                painter.drawRect(QRectF(area.left() + x * module, area.top() + y * module,
                                        module * 1.02, module * 1.02));
            }
        }
    }
    painter.restore();
}

} // namespace

void TQtReportRenderer::DrawPage(QPainter& painter, const TReportLayout& layout, std::size_t page,
                                 double pixelsPerMm) {
    // A page number past the end draws nothing.
    if (page >= layout.Pages.size()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black);
    // Lines are 0.25 mm wide and at least one pixel: about 5.9 px at 600 dpi, and 0.94 px at 96
    // dpi, which is raised to 1.
    pen.setWidthF(std::max(1.0, 0.25 * pixelsPerMm));
    for (const auto& box : layout.Pages[page].Boxes) {
        const QRectF area(box.X * pixelsPerMm, box.Y * pixelsPerMm, box.Width * pixelsPerMm,
                          box.Height * pixelsPerMm);
        switch (box.Kind) {
        case TBoxKind::Text: {
            painter.setPen(pen);
            const QFont font = BoxFont(box, painter.device());
            painter.setFont(font);
            QRectF textArea = area;
            // A text box with no height takes one line of its font.
            if (textArea.height() <= 0) {
                textArea.setHeight(QFontMetricsF(font, painter.device()).height());
            }
            // A text box with no width runs to the page's right margin.
            if (textArea.width() <= 0) {
                textArea.setRight((layout.PageWidth - layout.MarginRight) * pixelsPerMm);
            }
            int flags = Qt::TextSingleLine | Qt::AlignVCenter;
            flags |= box.Align == TTextAlign::Right    ? Qt::AlignRight
                     : box.Align == TTextAlign::Center ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
            painter.drawText(textArea, flags, QString::fromStdString(box.Text));
            break;
        }
        case TBoxKind::Line:
            painter.setPen(pen);
            painter.drawLine(area.topLeft(), area.bottomRight());
            break;
        case TBoxKind::Box:
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(area);
            break;
        case TBoxKind::Image: {
            // For an image box, Text holds the picture's file name; an unreadable file draws
            // nothing.
            QImage picture(QString::fromStdString(box.Text));
            if (!picture.isNull()) {
                // The picture is fitted inside the box with its proportions kept and placed at the
                // box's top left corner.
                const QSizeF size = QSizeF(picture.size()).scaled(area.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(area.topLeft(), size), picture);
            }
            break;
        }
        case TBoxKind::Qr:
            DrawQr(painter, box, area);
            break;
        }
    }
    painter.restore();
}

bool TQtReportRenderer::WritePdf(const TReportLayout& layout, const QString& fileName,
                                 QString& error) {
    QFile probe(fileName);
    // Opening the file first gives the file system's reason when it cannot be written. The
    // painter's begin below reports only a fixed message.
    if (!probe.open(QIODevice::WriteOnly)) {
        error = probe.errorString();
        return false;
    }
    probe.close();
    QPdfWriter writer(fileName);
    writer.setCreator(QStringLiteral("VeskPOS"));
    writer.setResolution(kPdfResolution);
    const QPageSize size(QSizeF(layout.PageWidth, layout.PageHeight), QPageSize::Millimeter);
    // The PDF page has exactly the layout's size in millimetres with zero margins, so the
    // painter's origin is the paper's corner.
    writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = QStringLiteral("cannot start the PDF file");
        return false;
    }
    // 600 / 25.4 ≈ 23.62 device pixels per millimetre.
    const double pixelsPerMm = kPdfResolution / kMmPerInch;
    for (std::size_t page = 0; page < layout.Pages.size(); ++page) {
        // A new page is started before every page but the first.
        if (page > 0) {
            writer.newPage();
        }
        DrawPage(painter, layout, page, pixelsPerMm);
    }
    if (!painter.end()) {
        error = QStringLiteral("cannot finish the PDF file");
        return false;
    }
    return true;
}

double TQtReportRenderer::TextWidth(const TLayoutBox& box) {
    QImage device(1, 1, QImage::Format_RGB32);
    // 600 dpi is about 23622 dots per metre. BoxFont reads this as the device's dpi and picks the
    // same pixel size as in the PDF.
    const int dotsPerMetre = qRound(kPdfResolution / kMmPerInch * 1000.0);
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    const QFontMetricsF metrics(BoxFont(box, &device), &device);
    // Pixels to millimetres: an advance of 1181 px at 600 dpi is 1181/600*25.4 ≈ 50 mm.
    return metrics.horizontalAdvance(QString::fromStdString(box.Text)) / device.logicalDpiX()
           * kMmPerInch;
}

QImage TQtReportRenderer::RenderPage(const TReportLayout& layout, std::size_t page,
                                     int dotsPerInch) {
    const double pixelsPerMm = dotsPerInch / kMmPerInch;
    QImage image(qRound(layout.PageWidth * pixelsPerMm), qRound(layout.PageHeight * pixelsPerMm),
                 QImage::Format_RGB32);
    // The image carries its dpi (203 dpi gives 7992 dots per metre), so BoxFont sizes text for the
    // same paper size.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // Pixels of a new RGB32 image are not set, so the paper is filled white before drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawPage(painter, layout, page, pixelsPerMm);
    return image;
}

} // namespace vesk
