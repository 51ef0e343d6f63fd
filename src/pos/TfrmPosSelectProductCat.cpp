/*
 * A two-level tile chooser: the page shows either every category or the products of one category,
 * and showingCategories_ decides what a tapped tile means. A tapped category calls ShowProducts,
 * which remembers the id in lastCatId_ so the stock switch and a resize can query the same list
 * again. A tapped product emits ProductPicked and closes the dialog unless it is a multi-select
 * one. Only the sign of the constructor's categoryId is used: a negative one opens the products of
 * category 0, any other the category list.
 */
#include "pos/TfrmPosSelectProductCat.h"

#include "pos/TProductTilePage.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"
#include "sale/ISaleServices.h"

#include <QHBoxLayout>
#include <QKeyEvent>

namespace vesk {

TfrmPosSelectProductCat::TfrmPosSelectProductCat(QWidget* owner, ISaleServices& services,
                                                 int categoryId, bool multiSelect, bool orderByName)
    : TfrmPosTemplate(owner, Tr("Izberi artikel"), QStringLiteral("frmPosSelectProductCat"))
    , services_(services)
    , multiSelect_(multiSelect)
    , orderByName_(orderByName)
    , page_(new TProductTilePage(this))
    , categoriesTile_(MakeTile(Tr("Kategorije"), TThemeManager::kMarkerButton3, this))
    , stockTile_(MakeTile(Tr("Samo zaloge"), TThemeManager::kMarkerButton2, this))
    , cancelTile_(MakeTile(Tr("Prekliči"), TThemeManager::kMarkerClose, this)) {
    categoriesTile_->setObjectName(QStringLiteral("btnCategories"));
    stockTile_->setObjectName(QStringLiteral("btnStockOnly"));
    // Checkable, so its checked state is what the click handler copies into stockOnly_; this
    // switch is not stored through the services.
    stockTile_->setCheckable(true);
    cancelTile_->setObjectName(QStringLiteral("btnCancel"));
    Body()->addWidget(page_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(categoriesTile_);
    bottom->addWidget(stockTile_);
    bottom->addWidget(cancelTile_);
    Body()->addLayout(bottom);
    connect(page_, &TProductTilePage::Tapped, this, &TfrmPosSelectProductCat::Tapped);
    connect(categoriesTile_, &TTouchTile::clicked, this, [this] { ShowCategories(); });
    connect(stockTile_, &TTouchTile::clicked, this, [this] {
        stockOnly_ = stockTile_->isChecked();
        ShowProducts(lastCatId_);
    });
    connect(cancelTile_, &TTouchTile::clicked, this, &QDialog::reject);
    resize(1024, 768);
    if (categoryId < 0) {
        ShowProducts(0);
    } else {
        ShowCategories();
    }
}

void TfrmPosSelectProductCat::resizeEvent(QResizeEvent* event) {
    TfrmPosTemplate::resizeEvent(event);
    // The tile size comes from the cancel tile, at least 1 pixel, so the divisions below never
    // divide by zero.
    const int tileWidth = std::max(1, cancelTile_->width());
    const int tileHeight = std::max(1, cancelTile_->height());
    const int pageSize = page_->PageSize();
    // For example, a 1024-pixel window with a 200-pixel cancel tile gives (1024 - 20) / 200 = 5
    // columns.
    page_->SetGrid((width() - 20) / tileWidth, page_->height() / tileHeight);
    // A larger or smaller page shows more or fewer of the same list.
    if (page_->PageSize() != pageSize) {
        if (showingCategories_) {
            ShowCategories();
        } else {
            ShowProducts(lastCatId_);
        }
    }
}

void TfrmPosSelectProductCat::ShowCategories() {
    showingCategories_ = true;
    // The categories and stock tiles stay hidden while the category list shows; ShowProducts shows
    // them again.
    categoriesTile_->hide();
    stockTile_->hide();
    std::vector<TProductTilePage::TEntry> entries;
    for (const TProductCategory& category : services_.AllCategories()) {
        entries.push_back({category.Id, category.Description});
    }
    page_->Show(entries);
}

void TfrmPosSelectProductCat::ShowProducts(int categoryId) {
    using enum TStockFilters;
    showingCategories_ = false;
    lastCatId_ = categoryId;
    categoriesTile_->show();
    stockTile_->show();
    TProductListQuery query;
    query.CategoryId = categoryId;
    // This list filters without fActive, unlike the two other product choosers.
    query.Filter = stockOnly_ ? TStockFilterMode{fOnStock, fServices, fOnlyPublic}
                              : TStockFilterMode{fServices, fMaterial, fOnlyPublic};
    query.OrderByName = orderByName_;
    query.Limit = static_cast<std::size_t>(page_->PageSize());
    std::vector<TProductTilePage::TEntry> entries;
    for (const TProductListRow& row : services_.Products(query)) {
        entries.push_back({row.Id, row.Name});
    }
    page_->Show(entries);
}

void TfrmPosSelectProductCat::Tapped(int id) {
    if (showingCategories_) {
        // A tap on a category opens its products instead of picking.
        ShowProducts(id);
        return;
    }
    result_ = id;
    emit ProductPicked(id);
    if (!multiSelect_) {
        accept();
        return;
    }
    cancelTile_->setText(Tr("Zapri"));
}

bool TfrmPosSelectProductCat::HandleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

} // namespace vesk
