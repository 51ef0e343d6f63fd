/*
 * Draws a one-page A4 PDF with a bold title, the text lines in a fixed-width font, a chart title
 * and a stacked bar chart. WriteChartPdf places each block from the top with a running y position,
 * then gives the rest of the page (at most 40% of its height) to DrawChart. DrawChart scales every
 * bar against a rounded axis top that AxisStep works out. The series colours repeat after the
 * sixth series.
 */
#include "printing/qt/TChartPdf.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace vesk {
namespace {

// Colours that stay apart on paper, in series order.
const QColor kSeriesColours[] = {QColor(46, 125, 50),  QColor(21, 101, 192), QColor(239, 108, 0),
                                 QColor(106, 27, 154), QColor(198, 40, 40),  QColor(0, 131, 143)};

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// A round step for the value axis so that about five lines cover `maximum`.
double AxisStep(double maximum) {
    // A maximum of zero or less (no series, or only zero and negative values) gives a step of 1,
    // so the later division by the axis top never divides by zero.
    if (maximum <= 0)
        return 1;
    // Example: a maximum of 730 gives rough 146 and magnitude 100; 146 is above 1×100 but not
    // above 2×100, so the step is 200.
    const double rough = maximum / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (rough <= factor * magnitude)
            return factor * magnitude;
    }
    return 10 * magnitude;
}

void DrawChart(QPainter& painter, const QRectF& area, const TChartDocument& document) {
    const std::size_t count = document.Categories.size();
    if (count == 0)
        return;
    // Each category's total adds up the positive values of every series; negative values count as
    // zero, and values past the category count are ignored.
    std::vector<double> totals(count, 0.0);
    for (const auto& series : document.Series) {
        for (std::size_t i = 0; i < count && i < series.Values.size(); ++i)
            totals[i] += std::max(0.0, series.Values[i]);
    }
    const double maximum = *std::max_element(totals.begin(), totals.end());
    const double step = AxisStep(maximum);
    // With the example step of 200, a maximum of 730 rounds up to an axis top of 800, giving grid
    // lines at 0, 200, 400, 600 and 800; the top is at least one step so an all-zero chart still
    // has a height.
    const double top = std::max(step, std::ceil(maximum / step) * step);

    const QFontMetricsF metrics(painter.font(), painter.device());
    // The axis labels get room for six digits plus a gap.
    const double axisWidth = metrics.horizontalAdvance(QStringLiteral("000000")) + 8;
    // Two text lines are left under the plot for the category names and the legend.
    const QRectF plot(area.left() + axisWidth, area.top(), area.width() - axisWidth,
                      area.height() - metrics.height() * 2);

    painter.setPen(QPen(QColor(200, 200, 200), 0));
    // Half a step of slack lets the top line be drawn despite floating-point drift; the pen goes
    // black for each label and back to grey for the next grid line.
    for (double value = 0; value <= top + step / 2; value += step) {
        const double y = plot.bottom() - plot.height() * value / top;
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(area.left(), y - metrics.height() / 2, axisWidth - 6, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(value, 'g', 6));
        painter.setPen(QPen(QColor(200, 200, 200), 0));
    }

    // Every category gets an equal slot, and its bar takes 70% of that slot, centred in it.
    const double slot = plot.width() / double(count);
    const double barWidth = slot * 0.7;
    for (std::size_t i = 0; i < count; ++i) {
        double base = plot.bottom();
        const double x = plot.left() + slot * double(i) + (slot - barWidth) / 2;
        // The series stack upward from the plot's bottom, and each one starts where the one before
        // it ended.
        for (std::size_t s = 0; s < document.Series.size(); ++s) {
            const auto& values = document.Series[s].Values;
            const double value = i < values.size() ? std::max(0.0, values[i]) : 0.0;
            const double height = plot.height() * value / top;
            painter.fillRect(QRectF(x, base - height, barWidth, height),
                             kSeriesColours[s % std::size(kSeriesColours)]);
            base -= height;
        }
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(plot.left() + slot * double(i), plot.bottom() + 2, slot, metrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, Text(document.Categories[i]));
    }
    painter.setPen(Qt::black);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    // Legend under the hours.
    double x = plot.left();
    // The legend sits 1.2 line heights below the plot, inside the two lines kept free.
    const double y = plot.bottom() + metrics.height() * 1.2;
    for (std::size_t s = 0; s < document.Series.size(); ++s) {
        const QString name = Text(document.Series[s].Name);
        painter.fillRect(QRectF(x, y + 2, metrics.height() - 4, metrics.height() - 4),
                         kSeriesColours[s % std::size(kSeriesColours)]);
        x += metrics.height();
        painter.drawText(QPointF(x, y + metrics.ascent()), name);
        // The next swatch starts after this name plus a gap one line high.
        x += metrics.horizontalAdvance(name) + metrics.height();
    }
}

} // namespace

bool WriteChartPdf(const TChartDocument& document, const std::string& file) {
    QPdfWriter writer(Text(file));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // All font metrics are measured on the writer, so sizes come out in its 300-dpi device units.
    writer.setResolution(300);
    writer.setTitle(Text(document.Title));
    QPainter painter;
    // This fails when the writer cannot open the file for writing.
    if (!painter.begin(&writer))
        return false;
    const QRectF page = painter.viewport();

    QFont title(QStringLiteral("Sans"), 14, QFont::Bold);
    painter.setFont(title);
    double y = 0;
    painter.drawText(QRectF(0, y, page.width(), QFontMetricsF(title, &writer).height()),
                     Qt::AlignLeft, Text(document.Title));
    y += QFontMetricsF(title, &writer).height() * 1.5;

    QFont lines(QStringLiteral("Monospace"), 9);
    lines.setStyleHint(QFont::TypeWriter);
    painter.setFont(lines);
    const double lineHeight = QFontMetricsF(lines, &writer).height();
    for (const auto& line : document.Lines) {
        painter.drawText(QPointF(0, y + QFontMetricsF(lines, &writer).ascent()), Text(line));
        y += lineHeight;
    }
    y += lineHeight;

    QFont chartTitle(QStringLiteral("Sans"), 11, QFont::Bold);
    painter.setFont(chartTitle);
    painter.drawText(QPointF(0, y + QFontMetricsF(chartTitle, &writer).ascent()),
                     Text(document.ChartTitle));
    y += QFontMetricsF(chartTitle, &writer).height() * 1.4;

    painter.setFont(QFont(QStringLiteral("Sans"), 8));
    // The chart takes the space left on the page, but no more than 40% of the page height.
    const double chartHeight = std::min(page.height() - y, page.height() * 0.4);
    DrawChart(painter, QRectF(0, y, page.width(), chartHeight), document);
    return painter.end();
}

} // namespace vesk
