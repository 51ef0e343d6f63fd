#pragma once

// The product panel docked in the sale screen: categories and products as tiles, a back tile
// in category mode, and a tap on a product rings it up.

// moc cannot read the standard library's <concepts> that these pull in, and needs none
// of them.
#ifndef Q_MOC_RUN
#include "sale/TProductPanelModel.h"
#endif

#include <QWidget>

#include <vector>

class QBoxLayout;

namespace vesk {

class ISaleServices;
class TTouchTile;

class TfrmPosButtons : public QWidget {
    Q_OBJECT
public:
    /// `services` must outlive the panel.
    TfrmPosButtons(QWidget* owner, ISaleServices& services, int categoryId);

    /// Category navigation (the sale screen sets it from SearchCategory).
    void SetSearchCategories(bool on) { searchCategories_ = on; }
    [[nodiscard]] bool SearchCategories() const { return searchCategories_; }
    /// The divider product never becomes a tile.
    void SetItemDividerId(int id) { itemDividerId_ = id; }
    /// "Samo zaloge": only products on stock, services and consignment.
    void SetStockOnly(bool on) { stockOnly_ = on; }
    void SetOrderByName(bool on) { orderByName_ = on; }
    /// The tile size (the template tile's); the columns follow the panel's width.
    void SetTileSize(QSize size);
    /// Docked at the bottom of the sale screen the rows follow the panel's height and
    /// "Kategorije" stands beside the tiles; docked right there are ten rows.
    void SetDockedBottom(bool bottom);
    [[nodiscard]] bool DockedBottom() const { return dockedBottom_; }

    /// Shows a category's subcategories (in category mode) and its products.
    void GetProducts(int categoryId);
    /// One level up: the parent's content, or the top categories.
    void SelectCategories();
    /// After a new document: the top categories, or the products of the last category.
    void Reset();

    [[nodiscard]] int Result() const { return result_; }
    [[nodiscard]] int LastCategoryId() const { return lastCategoryId_; }
    [[nodiscard]] int ButtonsX() const { return buttonsX_; }
    [[nodiscard]] int ButtonsY() const { return buttonsY_; }
    /// The generated tiles in grid order.
    [[nodiscard]] const std::vector<TTouchTile*>& Tiles() const { return tiles_; }

signals:
    /// A product tile was tapped.
    void ProductTapped(int productId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Columns and rows from the tile area's size; true when they changed.
    bool UpdateGrid();
    void PlaceCategoriesTile();
    void ShowTopCategories();
    void Rebuild(const std::vector<TPanelTile>& tiles);
    void TileTapped(const TPanelTile& tile);

    ISaleServices& services_;
    int lastCategoryId_;
    bool searchCategories_ = false;
    int itemDividerId_ = 0;
    bool stockOnly_ = true;
    bool orderByName_ = false;
    int buttonsX_ = 1;
    int buttonsY_ = TProductPanelModel::kRows;
    bool dockedBottom_ = false;
    int result_ = 0;
    bool showingTop_ = false;
    QSize tileSize_{112, 100};
    QBoxLayout* layout_;
    QWidget* area_;
    TTouchTile* categoriesTile_;
    std::vector<TTouchTile*> tiles_;
};

} // namespace vesk
