/*
 * Lays out the till's product panel as grid cells. ColumnsFor and RowsFor size the grid from pixel
 * measures, Build fills one page of it in order, and SelectorCell maps an index to a cell of a
 * paged dialog.
 */
#include "sale/TProductPanelModel.h"

#include "sale/TTileCaption.h"

#include <algorithm>

namespace vesk {

int TProductPanelModel::ColumnsFor(int panelWidth, int tileWidth) {
    // A narrow panel or a tile of no width would leave no column and a modulo by zero.
    return std::max(1, panelWidth / std::max(1, tileWidth + kColumnGap));
}

// Example: docked at the bottom, 300 high with tiles 54 high, the panel gets 300 / (54 + 6) = 5
// rows; a panel too low for one row still gets 1.
int TProductPanelModel::RowsFor(bool dockedBottom, int panelHeight, int tileHeight) {
    if (!dockedBottom)
        return kRows;
    return std::clamp(panelHeight / std::max(1, tileHeight + kRowGap), 1, kRows);
}

std::vector<TPanelTile> TProductPanelModel::Build(const std::vector<TProductCategory>& categories,
                                                  const std::vector<TProductListRow>& products,
                                                  bool withBackTile, int dividerId, int columns,
                                                  int fontSize, const TPanelColors& colors,
                                                  int rows) {
    columns = std::max(1, columns);
    const int cells = columns * std::max(1, rows);
    std::vector<TPanelTile> tiles;
    int cell = 0;
    // The cell is counted at the call sites, not here, so an entry that gets no tile (the divider)
    // still uses up its cell.
    const auto place = [&](TPanelTile tile) {
        // Cells past the page would repeat the first rows and cover their tiles.
        if (cell >= cells)
            return;
        tile.Column = cell % columns;
        tile.Row = cell / columns;
        tiles.push_back(std::move(tile));
    };
    if (withBackTile) {
        place({TPanelTileKind::Back, 0, {}, colors.Category, 0, 0});
        ++cell;
    }
    for (const TProductCategory& category : categories) {
        // A colour of 0 counts as none and takes the theme's category colour.
        const std::uint32_t color =
            category.Color && *category.Color != 0 ? *category.Color : colors.Category;
        place({TPanelTileKind::Category, category.Id,
               TTileCaption::SplitPanel(category.Description, fontSize), color, 0, 0});
        ++cell;
    }
    for (const TProductListRow& product : products) {
        if (dividerId <= 0 || product.Id != dividerId) {
            place({TPanelTileKind::Product, product.Id,
                   TTileCaption::SplitPanel(product.Name, fontSize), colors.Product, 0, 0});
        }
        ++cell;
    }
    return tiles;
}

std::pair<int, int> TProductPanelModel::SelectorCell(int index, int columns, int rows) {
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    // Example: index 13 with 4 columns and 3 rows lands in column 1, row 3 mod 3 = 0, so later
    // pages reuse the first page's cells.
    return {index % columns, (index / columns) % rows};
}

} // namespace vesk
