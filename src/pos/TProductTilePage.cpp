/*
 * Shows up to one page of tiles on a grid of columns and rows, and reports the id of a tapped tile
 * through Tapped. Show rebuilds the tiles from the entries and paints them with the installed
 * theme. Place sets the tiles' positions and runs again after every grid change, rebuild and
 * resize.
 */
#include "pos/TProductTilePage.h"

#include "pos/TPosEnvironment.h"
#include "pos/TThemeManager.h"
#include "pos/TThemePainter.h"
#include "pos/TTouchTile.h"
#include "sale/TProductPanelModel.h"
#include "sale/TTileCaption.h"

#include <QResizeEvent>

namespace vesk {

TProductTilePage::TProductTilePage(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("panButtons"));
}

void TProductTilePage::SetGrid(int columns, int rows) {
    // Clamped to 1 so the cell sizes in Place never divide by zero.
    columns_ = std::max(1, columns);
    rows_ = std::max(1, rows);
    Place();
}

void TProductTilePage::Show(const std::vector<TEntry>& entries) {
    // deleteLater waits for the event loop, so a tile whose click led to this rebuild is not
    // destroyed during its own signal.
    for (TTouchTile* tile : tiles_) {
        tile->deleteLater();
    }
    tiles_.clear();
    const TThemeManager& theme = TPosEnvironment::Theme();
    const std::size_t shown = std::min(entries.size(), static_cast<std::size_t>(PageSize()));
    for (std::size_t i = 0; i < shown; ++i) {
        QStringList lines;
        for (const std::string& line : TTileCaption::SplitSelector(entries[i].Caption)) {
            lines << QString::fromStdString(line).replace(QLatin1Char('&'), QStringLiteral("&&"));
        }
        auto* tile = new TTouchTile(lines.join(QLatin1Char('\n')), this);
        tile->setObjectName(QStringLiteral("tileProduct"));
        tile->setProperty("tag", entries[i].Id);
        tile->SetColor(TThemeManager::kMarkerButton);
        TThemePainter::PaintTile(*tile, theme, TPaintScope::Dialog);
        tile->SetCaptionPointSize(12);
        const int id = entries[i].Id;
        connect(tile, &TTouchTile::clicked, this, [this, id] { emit Tapped(id); });
        tile->show();
        tiles_.push_back(tile);
    }
    Place();
}

void TProductTilePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Place();
}

void TProductTilePage::Place() {
    // With a width of 400 and 4 columns, each cell is 100 pixels wide. Each tile is inset 2 pixels
    // on every side, so it is 96 pixels wide and starts at x = column * 100 + 2.
    const int cellWidth = std::max(1, width() / columns_);
    const int cellHeight = std::max(1, height() / rows_);
    for (std::size_t n = 0; n < tiles_.size(); ++n) {
        const auto [column, row] =
            TProductPanelModel::SelectorCell(static_cast<int>(n), columns_, rows_);
        tiles_[n]->setGeometry(column * cellWidth + 2, row * cellHeight + 2,
                               std::max(1, cellWidth - 4), std::max(1, cellHeight - 4));
    }
}

} // namespace vesk
