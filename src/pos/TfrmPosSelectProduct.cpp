/*
 * A product chooser that shows one page of product tiles. Search asks ISaleServices::Products for
 * no more rows than the tile page holds, filtered by the text and the stock switch, and hands
 * their ids and names to TProductTilePage. A tapped tile emits ProductPicked and closes the dialog
 * unless it is a multi-select one. Resizing fills the page again when its grid size changes.
 */
#include "pos/TfrmPosSelectProduct.h"

#include "log/Log.h"
#include "pos/TProductTilePage.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"
#include "sale/ISaleServices.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace vesk {

TfrmPosSelectProduct::TfrmPosSelectProduct(QWidget* owner, ISaleServices& services,
                                           const QString& filter, bool multiSelect, bool stockOnly,
                                           bool orderByName)
    : TfrmPosTemplate(owner, Tr("Izberi artikel"), QStringLiteral("frmPosSelectProduct"))
    , services_(services)
    , multiSelect_(multiSelect)
    , stockOnly_(stockOnly)
    , orderByName_(orderByName)
    , filter_(new QLineEdit(this))
    , stockTile_(MakeTile(QString(), TThemeManager::kMarkerButton2, this))
    , page_(new TProductTilePage(this))
    , cancelTile_(MakeTile(Tr("Prekliči"), TThemeManager::kMarkerClose, this)) {
    filter_->setObjectName(QStringLiteral("edtFilter"));
    QFont filterFont = filter_->font();
    filterFont.setPointSize(18);
    filter_->setFont(filterFont);
    stockTile_->setObjectName(QStringLiteral("btnStockOnly"));
    cancelTile_->setObjectName(QStringLiteral("btnCancel"));
    auto* top = new QHBoxLayout;
    top->addWidget(filter_, 1);
    top->addWidget(stockTile_);
    Body()->addLayout(top);
    Body()->addWidget(page_, 1);
    Body()->addWidget(cancelTile_);
    connect(cancelTile_, &TTouchTile::clicked, this, &QDialog::reject);
    connect(page_, &TProductTilePage::Tapped, this, &TfrmPosSelectProduct::Picked);
    connect(stockTile_, &TTouchTile::clicked, this, [this] {
        stockOnly_ = !stockOnly_;
        if (!services_.StoreSearchStockOnly(stockOnly_)) {
            LogMessage(3, "(SearchStockOnly) The setting could not be stored");
        }
        Search();
    });
    connect(filter_, &QLineEdit::textChanged, this, [this] { Search(); });
    resize(1024, 768);
    filter_->setText(filter);
    // An empty filter emits no textChanged, so this call makes sure the page is filled once.
    Search();
}

void TfrmPosSelectProduct::resizeEvent(QResizeEvent* event) {
    TfrmPosTemplate::resizeEvent(event);
    const int pageSize = page_->PageSize();
    // One column per 226 pixels and one row per 144: a 1024 by 768 window gives 4 columns and 5
    // rows.
    page_->SetGrid(width() / 226, height() / 144);
    // A larger or smaller page shows more or fewer of the same list.
    if (page_->PageSize() != pageSize) {
        Search();
    }
}

void TfrmPosSelectProduct::Search() {
    using enum TStockFilters;
    TProductListQuery query;
    query.Text = filter_->text().toStdString();
    // Unlike the searching list, the stock-only mode here has no fKonsigFrom.
    query.Filter = stockOnly_ ? TStockFilterMode{fOnStock, fServices, fActive, fOnlyPublic}
                              : TStockFilterMode{fServices, fMaterial, fActive, fOnlyPublic};
    query.OrderByName = orderByName_;
    // Only one page's worth of rows is fetched; products beyond it are not shown unless the filter
    // narrows the list.
    query.Limit = static_cast<std::size_t>(page_->PageSize());
    std::vector<TProductTilePage::TEntry> entries;
    for (const TProductListRow& row : services_.Products(query)) {
        entries.push_back({row.Id, row.Name});
    }
    page_->Show(entries);
    stockTile_->setText(stockOnly_ ? Tr("Zaloge") : Tr("Vse"));
}

void TfrmPosSelectProduct::Picked(int productId) {
    result_ = productId;
    emit ProductPicked(productId);
    if (!multiSelect_) {
        accept();
        return;
    }
    // After the first pick in a multi-select dialog the cancel tile reads as closing, since the
    // picks already emitted stand.
    cancelTile_->setText(Tr("Zapri"));
}

bool TfrmPosSelectProduct::HandleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

} // namespace vesk
