#include "pos/TfrmPosButtons.h"

#include "pos/TPosEnvironment.h"
#include "pos/TThemeManager.h"
#include "pos/TThemePainter.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"
#include "sale/ISaleServices.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vesk {
namespace {

constexpr int kMargin = 4;

QString Caption(const std::vector<std::string>& lines) {
    QStringList parts;
    for (const std::string& line : lines) {
        // An ampersand is a letter here, not the mark of a shortcut.
        parts << QString::fromStdString(line).replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    return parts.join(QLatin1Char('\n'));
}

} // namespace

TfrmPosButtons::TfrmPosButtons(QWidget* owner, ISaleServices& services, int categoryId)
    : QWidget(owner)
    , services_(services)
    , lastCategoryId_(categoryId)
    , area_(new QWidget(this))
    , categoriesTile_(new TTouchTile(Tr("Kategorije"), this)) {
    setObjectName(QStringLiteral("frmPosButtons"));
    categoriesTile_->setObjectName(QStringLiteral("btnCategories"));
    categoriesTile_->SetColor(TThemeManager::kMarkerButton3);
    categoriesTile_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area_, 1);
    layout->addWidget(categoriesTile_);
    connect(categoriesTile_, &TTouchTile::clicked, this, [this] { SelectCategories(); });
    // The panel sizes itself once its owner has laid it out.
    QTimer::singleShot(100, this, [this] { Reset(); });
}

void TfrmPosButtons::SetTileSize(QSize size) {
    tileSize_ = QSize(std::max(20, size.width()), std::max(20, size.height()));
    buttonsX_ = TProductPanelModel::ColumnsFor(width() - 2 * kMargin, tileSize_.width());
}

void TfrmPosButtons::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int columns = TProductPanelModel::ColumnsFor(width() - 2 * kMargin, tileSize_.width());
    if (columns != buttonsX_) {
        buttonsX_ = columns;
        if (showingTop_) {
            ShowTopCategories();
        } else if (!tiles_.empty()) {
            GetProducts(lastCategoryId_);
        }
    }
}

void TfrmPosButtons::Reset() {
    buttonsX_ = TProductPanelModel::ColumnsFor(width() - 2 * kMargin, tileSize_.width());
    if (searchCategories_ && lastCategoryId_ <= 0) {
        ShowTopCategories();
    } else {
        GetProducts(searchCategories_ ? lastCategoryId_ : 0);
    }
}

void TfrmPosButtons::ShowTopCategories() {
    showingTop_ = true;
    lastCategoryId_ = 0;
    categoriesTile_->hide();
    const TThemeManager& theme = TPosEnvironment::Theme();
    Rebuild(TProductPanelModel::Build(services_.Categories(0), {}, false, itemDividerId_, buttonsX_,
                                      theme.SearcherFontSize,
                                      {theme.ButtonColor, theme.Button2Color}));
}

void TfrmPosButtons::GetProducts(int categoryId) {
    using enum TStockFilters;
    showingTop_ = false;
    lastCategoryId_ = categoryId;
    TProductListQuery query;
    query.CategoryId = categoryId;
    query.ExcludeId = itemDividerId_;
    query.OrderByName = orderByName_;
    query.Filter = stockOnly_
                       ? TStockFilterMode{fOnStock, fServices, fKonsigFrom, fActive, fOnlyPublic}
                       : TStockFilterMode{fServices, fMaterial, fActive, fOnlyPublic};
    // Ten rows of tiles are all the panel shows.
    query.Limit = static_cast<std::size_t>(buttonsX_ * ButtonsY());
    const std::vector<TProductCategory> categories =
        searchCategories_ ? services_.Categories(categoryId) : std::vector<TProductCategory>{};
    const TThemeManager& theme = TPosEnvironment::Theme();
    Rebuild(TProductPanelModel::Build(categories, services_.Products(query), searchCategories_,
                                      itemDividerId_, buttonsX_, theme.SearcherFontSize,
                                      {theme.ButtonColor, theme.Button2Color}));
    categoriesTile_->setVisible(searchCategories_);
}

void TfrmPosButtons::SelectCategories() {
    const int parent = lastCategoryId_ > 0 ? services_.ParentCategory(lastCategoryId_) : 0;
    if (parent != 0) {
        GetProducts(parent);
    } else if (searchCategories_) {
        ShowTopCategories();
    } else {
        GetProducts(0);
    }
}

void TfrmPosButtons::Rebuild(const std::vector<TPanelTile>& tiles) {
    for (TTouchTile* tile : tiles_) {
        tile->deleteLater();
    }
    tiles_.clear();
    const TThemeManager& theme = TPosEnvironment::Theme();
    for (const TPanelTile& entry : tiles) {
        auto* tile = new TTouchTile(entry.Kind == TPanelTileKind::Back ? QStringLiteral("<<")
                                                                       : Caption(entry.Lines),
                                    area_);
        tile->setObjectName(entry.Kind == TPanelTileKind::Product ? QStringLiteral("tileProduct")
                            : entry.Kind == TPanelTileKind::Back  ? QStringLiteral("tileBack")
                                                                  : QStringLiteral("tileCategory"));
        tile->setProperty("tag", entry.Id);
        tile->setGeometry(kMargin
                              + entry.Column * (tileSize_.width() + TProductPanelModel::kColumnGap),
                          kMargin + entry.Row * (tileSize_.height() + TProductPanelModel::kRowGap),
                          tileSize_.width(), tileSize_.height());
        tile->SetColor(entry.Color);
        // Categories keep their own colours; the theme gives the rest.
        TThemePainter::PaintTile(*tile, theme, TPaintScope::DockedPanel, true);
        if (theme.SearcherFontSize > 0) {
            tile->SetCaptionPointSize(theme.SearcherFontSize);
        }
        const TPanelTile copy = entry;
        connect(tile, &TTouchTile::clicked, this, [this, copy] { TileTapped(copy); });
        tile->show();
        tiles_.push_back(tile);
    }
}

void TfrmPosButtons::TileTapped(const TPanelTile& tile) {
    switch (tile.Kind) {
    case TPanelTileKind::Back:
        SelectCategories();
        break;
    case TPanelTileKind::Category:
        GetProducts(tile.Id);
        break;
    case TPanelTileKind::Product:
        result_ = tile.Id;
        emit ProductTapped(tile.Id);
        break;
    }
}

} // namespace vesk
