#pragma once

// The category selector: every category as a tile, then a category's products, with
// "Kategorije" back to the list and "Samo zaloge" for products on stock.

#include "pos/TfrmPosTemplate.h"

namespace vesk {

class ISaleServices;
class TProductTilePage;
class TTouchTile;

class TfrmPosSelectProductCat : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// A negative `categoryId` starts with the products of all categories; otherwise the
    /// category list. `services` must outlive the dialog.
    TfrmPosSelectProductCat(QWidget* owner, ISaleServices& services, int categoryId,
                            bool multiSelect, bool orderByName);

    void ShowCategories();
    void ShowProducts(int categoryId);
    [[nodiscard]] int Result() const { return result_; }
    [[nodiscard]] int LastCatId() const { return lastCatId_; }
    [[nodiscard]] bool ShowingCategories() const { return showingCategories_; }
    [[nodiscard]] TProductTilePage* Page() const { return page_; }

signals:
    void ProductPicked(int productId);

protected:
    bool HandleKey(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Tapped(int id);

    ISaleServices& services_;
    bool multiSelect_;
    bool orderByName_;
    bool stockOnly_ = false;
    bool showingCategories_ = true;
    int lastCatId_ = 0;
    int result_ = 0;
    TProductTilePage* page_;
    TTouchTile* categoriesTile_;
    TTouchTile* stockTile_;
    TTouchTile* cancelTile_;
};

} // namespace vesk
