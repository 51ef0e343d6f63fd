#pragma once

#include "sale/TProductRows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

enum class TPanelTileKind { Back, Category, Product };

/// One tile of the product panel and the cell it sits in.
struct TPanelTile {
    TPanelTileKind Kind = TPanelTileKind::Product;
    int Id = 0;
    std::vector<std::string> Lines;
    std::uint32_t Color = 0; ///< 0x00BBGGRR
    int Column = 0;
    int Row = 0;
};

/// The tile colours a panel takes from the theme.
struct TPanelColors {
    std::uint32_t Product = 0;  ///< the first button colour
    std::uint32_t Category = 0; ///< the second, for categories without their own
};

/// The layout of the product panel: which tiles, in which cells, with which captions.
class TProductPanelModel {
public:
    static constexpr int kRows = 10;
    static constexpr int kColumnGap = 7;
    static constexpr int kRowGap = 6;

    /// Tiles per row for a panel `panelWidth` wide with tiles `tileWidth` wide; at least 1.
    [[nodiscard]] static int ColumnsFor(int panelWidth, int tileWidth);
    /// Rows of tiles in a panel: ten when it is docked right (it has the screen's height);
    /// docked at the bottom, the rows that fit in `panelHeight`, from 1 to 10.
    [[nodiscard]] static int RowsFor(bool dockedBottom, int panelHeight, int tileHeight);

    /// Tiles in grid order: the back tile first when `withBackTile`, then the categories, then
    /// the products. The divider product gets no tile but keeps its cell empty. One page of
    /// `columns` × `rows` cells is built; what does not fit gets no tile, so no tile lands
    /// over another.
    [[nodiscard]] static std::vector<TPanelTile>
    Build(const std::vector<TProductCategory>& categories,
          const std::vector<TProductListRow>& products, bool withBackTile, int dividerId,
          int columns, int fontSize, const TPanelColors& colors, int rows = kRows);

    /// Cells of a dialog page: tile n (from 0) in column n mod columns and row
    /// (n div columns) mod rows; both counts at least 1.
    [[nodiscard]] static std::pair<int, int> SelectorCell(int index, int columns, int rows);
};

} // namespace vesk
