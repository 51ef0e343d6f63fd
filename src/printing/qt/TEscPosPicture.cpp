/*
 * Pictures a decoded receipt as an image: a first pass adds up the entry heights to size the
 * image, and a second pass draws each entry at a running y position. Both passes use EntryHeight,
 * so the space each entry is given matches what is drawn. Text goes one character per 12-pixel
 * cell, and QR codes are drawn as 5-pixel modules, centred.
 */
#include "printing/qt/TEscPosPicture.h"

#include "printing/TQrMatrix.h"

#include <QFont>
#include <QPainter>

namespace vesk {
namespace {

constexpr int kCharWidth = 12;
constexpr int kLineHeight = 30;
constexpr int kMargin = 24;
constexpr int kQrModule = 5;

// A QR code takes its matrix size plus four modules (two above, two below); a 21-module code is 25
// × 5 = 125 pixels high. A code that fails to encode takes no space and is not drawn.
int EntryHeight(const TEscPosDecoder::TEntry& entry) {
    if (entry.Kind == TEscPosDecoder::TEntry::TKind::Qr) {
        const auto matrix = TQrMatrix::Encode(entry.Text, TQrKind::Plain);
        return matrix ? (matrix->Size() + 4) * kQrModule : 0;
    }
    return entry.Large ? 2 * kLineHeight : kLineHeight;
}

} // namespace

QImage TEscPosPicture::Render(const TEscPosDecoder::TReceipt& receipt, int columns) {
    // Example: 42 columns give 42 × 12 + 2 × 24 = 552 pixels across.
    const int width = columns * kCharWidth + 2 * kMargin;
    int height = 2 * kMargin;
    for (const auto& entry : receipt.Entries) {
        height += EntryHeight(entry);
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0xFF, 0xFE, 0xF8)); // thermal paper
    QPainter painter(&image);
    painter.setPen(Qt::black);
    int y = kMargin;
    for (const auto& entry : receipt.Entries) {
        const int entryHeight = EntryHeight(entry);
        if (entry.Kind == TEscPosDecoder::TEntry::TKind::Qr) {
            const auto matrix = TQrMatrix::Encode(entry.Text, TQrKind::Plain);
            if (matrix) {
                const int side = matrix->Size() * kQrModule;
                const int left = (width - side) / 2;
                for (int row = 0; row < matrix->Size(); ++row) {
                    for (int column = 0; column < matrix->Size(); ++column) {
                        if (matrix->Dark(column, row)) {
                            painter.fillRect(left + column * kQrModule,
                                             y + 2 * kQrModule + row * kQrModule, kQrModule,
                                             kQrModule, Qt::black);
                        }
                    }
                }
            }
        } else {
            QFont font(QStringLiteral("DejaVu Sans Mono"));
            font.setPixelSize(20);
            font.setBold(entry.Bold);
            painter.save();
            painter.setFont(font);
            painter.translate(kMargin, y);
            if (entry.Large) {
                // Scaling y by two makes the 30-pixel cell fill the 60 pixels that EntryHeight
                // gives a large entry.
                painter.scale(1.0, 2.0); // double height, same width: the grid stays
            }
            const QString text = QString::fromStdString(entry.Text);
            // Each character is centred in its own cell, so the grid stays fixed whatever the
            // font's widths; characters past `columns` are dropped.
            for (int column = 0; column < text.size() && column < columns; ++column) {
                painter.drawText(QRect(column * kCharWidth, 0, kCharWidth, kLineHeight),
                                 Qt::AlignCenter, text.mid(column, 1));
            }
            painter.restore();
        }
        y += entryHeight;
    }
    return image;
}

} // namespace vesk
