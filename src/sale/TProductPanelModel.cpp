#include "sale/TProductPanelModel.h"

#include "sale/TTileCaption.h"

#include <algorithm>

namespace vesk {

int TProductPanelModel::ColumnsFor(int panelWidth, int tileWidth) {
    // A narrow panel or a tile of no width would leave no column and a modulo by zero.
    return std::max(1, panelWidth / std::max(1, tileWidth + kColumnGap));
}

std::vector<TPanelTile> TProductPanelModel::Build(const std::vector<TProductCategory>& categories,
                                                  const std::vector<TProductListRow>& products,
                                                  bool withBackTile, int dividerId, int columns,
                                                  int fontSize, const TPanelColors& colors) {
    columns = std::max(1, columns);
    std::vector<TPanelTile> tiles;
    int cell = 0;
    const auto place = [&](TPanelTile tile) {
        tile.Column = cell % columns;
        tile.Row = (cell / columns) % kRows;
        tiles.push_back(std::move(tile));
    };
    if (withBackTile) {
        place({TPanelTileKind::Back, 0, {}, colors.Category, 0, 0});
        ++cell;
    }
    for (const TProductCategory& category : categories) {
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
    return {index % columns, (index / columns) % rows};
}

} // namespace vesk
