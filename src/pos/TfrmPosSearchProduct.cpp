/*
 * A product search dialog. Each change of the filter text or of the stock switch runs Search,
 * which asks ISaleServices::Products for matching rows, loads them into the three-column model and
 * moves to the first row. Paging and arrow keys go through MoveTo, which clamps the row and lets
 * UpdateTiles enable the tiles. Pick emits ProductPicked with the current row's id and closes the
 * dialog unless it is a multi-select one. Ctrl with a double tap opens the column template editor
 * for administrators, which stores the new template and applies it to the model again.
 */
#include "pos/TfrmPosSearchProduct.h"

#include "log/Log.h"
#include "pos/ISalePrompts.h"
#include "pos/TProductListModel.h"
#include "pos/TRichTextDelegate.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"
#include "sale/ISaleServices.h"
#include "sale/TRowTemplate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include <cmath>

namespace vesk {
namespace {

// Row height in pixels; PageRows divides the viewport by the same value, so the two stay in step.
constexpr int kRowHeight = 75;
constexpr int kColumnWidths[] = {202, 408, 173};

} // namespace

TfrmPosSearchProduct::TfrmPosSearchProduct(QWidget* owner, ISaleServices& services,
                                           const QString& filter, bool multiSelect, bool stockOnly,
                                           const std::string& storedTemplate, bool isAdministrator,
                                           ISalePrompts* prompts)
    : TfrmPosTemplate(owner, Tr("Izberi artikel"), QStringLiteral("frmPosSearchProduct"))
    , services_(services)
    , prompts_(prompts)
    , multiSelect_(multiSelect)
    , stockOnly_(stockOnly)
    , storedTemplate_(storedTemplate)
    , isAdministrator_(isAdministrator)
    , filter_(new QLineEdit(this))
    , list_(new QTableView(this))
    , model_(new TProductListModel(this)) {
    filter_->setObjectName(QStringLiteral("edtFilter"));
    QFont filterFont = filter_->font();
    filterFont.setPointSize(18);
    filter_->setFont(filterFont);
    filter_->setMinimumHeight(48);
    stockTile_ = MakeTile(QString(), TThemeManager::kMarkerButton2, this);
    stockTile_->setObjectName(QStringLiteral("btnStockOnly"));
    stockTile_->setMinimumSize(110, 48);
    auto* top = new QHBoxLayout;
    top->addWidget(filter_, 1);
    top->addWidget(stockTile_);
    Body()->addLayout(top);

    list_->setObjectName(QStringLiteral("grdProducts"));
    list_->setModel(model_);
    list_->setItemDelegate(new TRichTextDelegate(list_));
    list_->horizontalHeader()->hide();
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Three columns, one width per entry of kColumnWidths; the last one then stretches to fill the
    // list.
    for (int column = 0; column < 3; ++column) {
        list_->setColumnWidth(column, kColumnWidths[column]);
    }
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Body()->addWidget(list_, 1);

    auto* bottom = new QHBoxLayout;
    previousTile_ = MakeTile(Tr("Nazaj"), TThemeManager::kMarkerButton, this);
    previousTile_->setObjectName(QStringLiteral("btnPrevious"));
    nextTile_ = MakeTile(Tr("Naprej"), TThemeManager::kMarkerButton, this);
    nextTile_->setObjectName(QStringLiteral("btnNext"));
    cancelTile_ =
        MakeTile(multiSelect_ ? Tr("Zapri") : Tr("Prekliči"), TThemeManager::kMarkerClose, this);
    cancelTile_->setObjectName(QStringLiteral("btnCancel"));
    okTile_ = MakeTile(multiSelect_ ? Tr("Dodaj") : Tr("Ok"), TThemeManager::kMarkerOk, this);
    okTile_->setObjectName(QStringLiteral("btnOk"));
    for (TTouchTile* tile : {previousTile_, nextTile_, cancelTile_, okTile_}) {
        tile->setMinimumSize(140, 72);
        bottom->addWidget(tile);
    }
    Body()->addLayout(bottom);

    connect(previousTile_, &TTouchTile::clicked, this, &TfrmPosSearchProduct::PageUp);
    connect(nextTile_, &TTouchTile::clicked, this, &TfrmPosSearchProduct::PageDown);
    connect(cancelTile_, &TTouchTile::clicked, this, &QDialog::reject);
    connect(okTile_, &TTouchTile::clicked, this, &TfrmPosSearchProduct::Pick);
    // The switch takes effect here even when storing it fails; the failure is only logged.
    connect(stockTile_, &TTouchTile::clicked, this, [this] {
        stockOnly_ = !stockOnly_;
        if (!services_.StoreSearchStockOnly(stockOnly_)) {
            LogMessage(3, "(SearchStockOnly) The setting could not be stored");
        }
        Search();
    });
    // Every keystroke is answered at once: the product index needs no pause to gather keys.
    connect(filter_, &QLineEdit::textChanged, this, [this] { Search(); });
    connect(list_, &QTableView::doubleClicked, this, [this] {
        if ((QApplication::keyboardModifiers() & Qt::ControlModifier) != 0) {
            EditTemplates();
        } else {
            Pick();
        }
    });
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { UpdateTiles(); });

    // Templates are set before setText below, which may start the first search.
    ApplyTemplates();
    filter_->setText(filter);
    // Setting an empty text on the still empty field emits no textChanged, so the first search
    // must be started by hand.
    if (filter.isEmpty()) {
        Search();
    }
    resize(900, 700);
}

TfrmPosSearchProduct::~TfrmPosSearchProduct() = default;

void TfrmPosSearchProduct::ApplyTemplates() {
    const auto columns = TRowTemplate::SearchColumns(storedTemplate_);
    model_->SetTemplates({columns.at(0), columns.at(1), columns.at(2)});
}

void TfrmPosSearchProduct::Search() {
    using enum TStockFilters;
    TProductListQuery query;
    query.Text = filter_->text().toStdString();
    // With stock only, the filter keeps fOnStock, fServices and fKonsigFrom and drops fMaterial;
    // both modes keep fActive and fOnlyPublic.
    query.Filter = stockOnly_
                       ? TStockFilterMode{fOnStock, fServices, fKonsigFrom, fActive, fOnlyPublic}
                       : TStockFilterMode{fServices, fMaterial, fActive, fOnlyPublic};
    model_->SetRows(services_.Products(query));
    stockTile_->setText(stockOnly_ ? Tr("Zaloge") : Tr("Vse"));
    // An empty result leaves no current row, so UpdateTiles then disables every tile.
    if (model_->rowCount() > 0) {
        MoveTo(0);
    }
    UpdateTiles();
}

int TfrmPosSearchProduct::PageRows() const {
    // For example, a 480-pixel viewport gives 480 / 75 = 6.4, rounded to 6 rows, and 490 gives
    // 6.53, rounded to 7. Anything under 37.5 pixels rounds to 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(list_->viewport()->height())
                                                    / kRowHeight)));
}

void TfrmPosSearchProduct::MoveTo(int row) {
    if (model_->rowCount() == 0) {
        return;
    }
    // Clamping keeps Up on the first row (row -1) and Down on the last row where they are.
    row = std::clamp(row, 0, model_->rowCount() - 1);
    list_->setCurrentIndex(model_->index(row, 0));
    list_->scrollTo(model_->index(row, 0));
    UpdateTiles();
}

void TfrmPosSearchProduct::PageDown() {
    const int page = PageRows();
    // No current row reads as -1 and is treated as row 0.
    const int current = std::max(0, list_->currentIndex().row());
    // With more rows than a page, MoveTo clamps the move: 20 rows, a page of 6 and row 17 give 23,
    // which becomes 19. A page as large as the list goes straight to the last row.
    MoveTo(page < model_->rowCount() ? current + page : model_->rowCount() - 1);
}

void TfrmPosSearchProduct::PageUp() {
    const int page = PageRows();
    const int current = std::max(0, list_->currentIndex().row());
    // Rows within the first page go to row 0: with a page of 6, row 10 moves to 4 and row 4 moves
    // to 0.
    MoveTo(current != 0 && current >= page ? current - page : 0);
}

void TfrmPosSearchProduct::UpdateTiles() {
    const int rows = model_->rowCount();
    const int current = list_->currentIndex().row();
    // OK stays enabled with no current row; Pick then returns without doing anything.
    okTile_->setEnabled(rows > 0);
    previousTile_->setEnabled(rows > 0 && current > 0);
    nextTile_->setEnabled(rows > 0 && current < rows - 1);
}

void TfrmPosSearchProduct::Pick() {
    const int row = list_->currentIndex().row();
    if (row < 0 || row >= model_->rowCount()) {
        return;
    }
    // The view shows model_ directly, so the view row indexes Rows() as it is.
    result_ = model_->Rows()[static_cast<std::size_t>(row)].Id;
    emit ProductPicked(result_);
    // A multi-select dialog stays open so several products can be added in turn.
    if (!multiSelect_) {
        accept();
    }
}

void TfrmPosSearchProduct::EditTemplates() {
    // The same right as the sale screen's row template: the look belongs to the administrator.
    if (!isAdministrator_ || !prompts_) {
        return;
    }
    const auto columns = TRowTemplate::SearchColumns(storedTemplate_);
    const auto text =
        prompts_->EditText(this, Tr("Oblikuj format vrstice"),
                           QString::fromStdString(TRowTemplate::SearchColumnsText(columns)));
    // No text means the editor was cancelled; the stored template is left as it was.
    if (!text) {
        return;
    }
    storedTemplate_ = text->toStdString();
    // A failed store is only logged; the new template still applies in this dialog.
    if (!services_.StoreSearchTemplate(storedTemplate_)) {
        LogMessage(3, "(ScreenSearchTemplate) The column templates could not be stored");
    }
    ApplyTemplates();
}

bool TfrmPosSearchProduct::HandleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Up:
        MoveTo(list_->currentIndex().row() - 1);
        return true;
    case Qt::Key_Down:
        MoveTo(list_->currentIndex().row() + 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in the filter first moves focus to the list, so a second Enter picks the current
        // row.
        if (filter_->hasFocus()) {
            list_->setFocus();
        } else {
            Pick();
        }
        return true;
    default:
        return false;
    }
}

} // namespace vesk
