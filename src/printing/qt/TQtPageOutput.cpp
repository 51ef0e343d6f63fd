/*
 * Implements the Qt page devices on top of TQtReportRenderer. PDF output writes the file directly.
 * Printing renders into a temporary PDF, reads it back and hands its bytes to TCupsJob with the
 * configured job timeout. The preview redraws every page each time the dialog asks for a paint.
 */
#include "printing/qt/TQtPageOutput.h"

#include "printing/TCupsJob.h"
#include "printing/qt/TQtReportRenderer.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>

namespace vesk {

bool TQtPageOutput::WritePdf(const TReportLayout& layout, const std::filesystem::path& file,
                             std::string& error) {
    QString problem;
    if (!TQtReportRenderer::WritePdf(layout, QString::fromStdString(file.string()), problem)) {
        error = problem.toStdString();
        return false;
    }
    return true;
}

TPrintJob TQtPageOutput::Print(const TReportLayout& layout, const std::string& queue,
                               const std::string& title) {
    // The temporary folder and job.pdf are removed when the function returns, so the PDF is read
    // into memory before TCupsJob gets it.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        return {TPrintJob::TState::Failed, "no temporary folder"};
    }
    const QString file = folder.filePath(QStringLiteral("job.pdf"));
    QString problem;
    if (!TQtReportRenderer::WritePdf(layout, file, problem)) {
        return {TPrintJob::TState::Failed, problem.toStdString()};
    }
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly)) {
        return {TPrintJob::TState::Failed, pdf.errorString().toStdString()};
    }
    const QByteArray content = pdf.readAll();
    return TCupsJob::Print(
        queue, title, "application/pdf",
        std::string(content.constData(), static_cast<std::size_t>(content.size())), jobTimeout_);
}

void TQtPageOutput::Preview(const TReportLayout& layout, const std::string& title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(title));
    // The page size comes from the layout in millimetres, with no margins and full-page mode, so
    // the renderer's coordinates map onto the whole sheet.
    printer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(layout.PageWidth, layout.PageHeight), QPageSize::Millimeter),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
    QPrintPreviewDialog dialog(&printer, parent_);
    dialog.setWindowTitle(QString::fromStdString(title));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&layout](QPrinter* target) {
                         QPainter painter(target);
                         // Example: a 1200-dpi target gives 1200 / 25.4 ≈ 47.2 pixels per
                         // millimetre.
                         const double pixelsPerMm = target->resolution() / 25.4;
                         for (std::size_t page = 0; page < layout.Pages.size(); ++page) {
                             // A new page starts between pages only, so no blank page comes first.
                             if (page > 0) {
                                 target->newPage();
                             }
                             TQtReportRenderer::DrawPage(painter, layout, page, pixelsPerMm);
                         }
                     });
    dialog.exec();
}

} // namespace vesk
