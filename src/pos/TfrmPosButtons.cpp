/*
 * A product panel: a tile area whose column and row counts follow its size and the tile size, plus
 * a "Kategorije" tile for going up. ShowTopCategories and GetProducts ask
 * TProductPanelModel::Build for a tile list made from ISaleServices data, and Rebuild turns it
 * into TTouchTile widgets placed by hand on area_. Resizes of area_ reach eventFilter, which
 * redraws the current view only when the grid's counts changed. showingTop_ and lastCategoryId_
 * record what is shown so that resizes, Reset and the back tile can redraw or step up from it. A
 * product tap stores result_ and emits ProductTapped.
 */
#include "pos/TfrmPosButtons.h"

#include "pos/TPosEnvironment.h"
#include "pos/TThemeManager.h"
#include "pos/TThemePainter.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"
#include "sale/ISaleServices.h"

#include <QBoxLayout>
#include <QEvent>
#include <QTimer>

namespace vesk {
namespace {

// Pixels between the area's top-left edge and the first tile, on both axes.
constexpr int kMargin = 4;

// Joins the lines with newlines and doubles each ampersand, so "A&B" shows as written instead of
// underlining B.
QString Caption(const std::vector<std::string>& lines) {
    QStringList parts;
    for (const std::string& line : lines) {
        // An ampersand is a letter here, not the mark of a shortcut.
        parts << QString::fromStdString(line).replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    return parts.join(QLatin1Char('\n'));
}

} // namespace

// area_ comes first in the layout and takes the stretch; the categories tile follows it, below or
// to the right depending on SetDockedBottom.
TfrmPosButtons::TfrmPosButtons(QWidget* owner, ISaleServices& services, int categoryId)
    : QWidget(owner)
    , services_(services)
    , lastCategoryId_(categoryId)
    , layout_(new QBoxLayout(QBoxLayout::TopToBottom, this))
    , area_(new QWidget(this))
    , categoriesTile_(new TTouchTile(Tr("Kategorije"), this)) {
    setObjectName(QStringLiteral("frmPosButtons"));
    categoriesTile_->setObjectName(QStringLiteral("btnCategories"));
    categoriesTile_->SetColor(TThemeManager::kMarkerButton3);
    // Hiding "Kategorije" at the top level must not move the grid and rebuild it.
    QSizePolicy policy = categoriesTile_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    categoriesTile_->setSizePolicy(policy);
    categoriesTile_->hide();
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(area_, 1);
    layout_->addWidget(categoriesTile_);
    // The area's resize events reach eventFilter, which keeps the grid in step with the panel's
    // size.
    area_->installEventFilter(this);
    connect(categoriesTile_, &TTouchTile::clicked, this, [this] { SelectCategories(); });
    // The panel sizes itself once its owner has laid it out.
    QTimer::singleShot(100, this, [this] { Reset(); });
}

void TfrmPosButtons::SetTileSize(QSize size) {
    // Each side is clamped to at least 20 pixels, so (10, 50) becomes (20, 50).
    tileSize_ = QSize(std::max(20, size.width()), std::max(20, size.height()));
    PlaceCategoriesTile();
    (void)UpdateGrid();
}

void TfrmPosButtons::SetDockedBottom(bool bottom) {
    dockedBottom_ = bottom;
    // Docked at the bottom, the categories tile moves to the right of the area; otherwise it sits
    // below it.
    layout_->setDirection(bottom ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    PlaceCategoriesTile();
    (void)UpdateGrid();
}

void TfrmPosButtons::PlaceCategoriesTile() {
    if (dockedBottom_) {
        // Beside the tiles at the top of its column: the grid's height, and wide enough for
        // its caption.
        categoriesTile_->setFixedSize(
            std::max(tileSize_.width(), categoriesTile_->sizeHint().width()), tileSize_.height());
        layout_->setAlignment(categoriesTile_, Qt::AlignTop);
    } else {
        // Undoes the fixed size set in docked-bottom mode, so the layout can stretch the tile
        // across the panel again.
        categoriesTile_->setMinimumSize(0, 0);
        categoriesTile_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        layout_->setAlignment(categoriesTile_, Qt::Alignment());
    }
}

bool TfrmPosButtons::UpdateGrid() {
    // The same count the splitter stores: the margin is smaller than a gap, so the last tile
    // still fits.
    const int columns = TProductPanelModel::ColumnsFor(area_->width(), tileSize_.width());
    const int rows =
        TProductPanelModel::RowsFor(dockedBottom_, area_->height(), tileSize_.height());
    // Only reports the change. Callers decide whether to rebuild the tiles.
    const bool changed = columns != buttonsX_ || rows != buttonsY_;
    buttonsX_ = columns;
    buttonsY_ = rows;
    return changed;
}

bool TfrmPosButtons::eventFilter(QObject* watched, QEvent* event) {
    // The tiles are rebuilt only when the counts changed, so a small resize keeps them. An empty
    // product view is not reloaded.
    if (watched == area_ && event->type() == QEvent::Resize && UpdateGrid()) {
        if (showingTop_) {
            ShowTopCategories();
        } else if (!tiles_.empty()) {
            GetProducts(lastCategoryId_);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmPosButtons::Reset() {
    (void)UpdateGrid();
    // In category mode with no last category, the top categories are shown. In category mode
    // otherwise, the last category's content is shown. Outside category mode, category 0 is used.
    if (searchCategories_ && lastCategoryId_ <= 0) {
        ShowTopCategories();
    } else {
        GetProducts(searchCategories_ ? lastCategoryId_ : 0);
    }
}

void TfrmPosButtons::ShowTopCategories() {
    // The top has nothing above it, so the last category is cleared and "Kategorije" is hidden.
    showingTop_ = true;
    lastCategoryId_ = 0;
    categoriesTile_->hide();
    const TThemeManager& theme = TPosEnvironment::Theme();
    // The top-level categories are built alone, with an empty product list.
    Rebuild(TProductPanelModel::Build(services_.Categories(0), {}, false, itemDividerId_, buttonsX_,
                                      theme.SearcherFontSize,
                                      {theme.ButtonColor, theme.Button2Color}, buttonsY_));
}

void TfrmPosButtons::GetProducts(int categoryId) {
    using enum TStockFilters;
    showingTop_ = false;
    lastCategoryId_ = categoryId;
    TProductListQuery query;
    query.CategoryId = categoryId;
    query.ExcludeId = itemDividerId_;
    query.OrderByName = orderByName_;
    // Stock-only lists on-stock items, services and consignment. Otherwise it lists services and
    // material. Both lists are limited to active, public entries.
    query.Filter = stockOnly_
                       ? TStockFilterMode{fOnStock, fServices, fKonsigFrom, fActive, fOnlyPublic}
                       : TStockFilterMode{fServices, fMaterial, fActive, fOnlyPublic};
    // One page of tiles is all the panel shows.
    query.Limit = static_cast<std::size_t>(buttonsX_ * ButtonsY());
    // Subcategories are fetched only in category mode; otherwise the panel shows products alone.
    const std::vector<TProductCategory> categories =
        searchCategories_ ? services_.Categories(categoryId) : std::vector<TProductCategory>{};
    const TThemeManager& theme = TPosEnvironment::Theme();
    Rebuild(TProductPanelModel::Build(categories, services_.Products(query), searchCategories_,
                                      itemDividerId_, buttonsX_, theme.SearcherFontSize,
                                      {theme.ButtonColor, theme.Button2Color}, buttonsY_));
    // The tile for going up is shown only in category mode.
    categoriesTile_->setVisible(searchCategories_);
}

void TfrmPosButtons::SelectCategories() {
    // A parent of 0, including the case of no last category, falls back to the top categories in
    // category mode, or to category 0 otherwise.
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
    // deleteLater defers destruction to the event loop. A tile whose own click led here, through
    // TileTapped, is therefore not destroyed inside its clicked signal.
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
        // Cell positions are margin + index * (size + gap). With a tile width of 112, column 2
        // starts at 4 + 2 * (112 + kColumnGap).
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
        // The entry is copied into the lambda because `tiles` is only borrowed for the length of
        // this call.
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
        // result_ is set before the signal so that slots connected to it can read Result().
        result_ = tile.Id;
        emit ProductTapped(tile.Id);
        break;
    }
}

} // namespace vesk
