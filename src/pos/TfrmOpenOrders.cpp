/*
 * Lists the named open orders in a three-column grid and returns the chosen or newly added order's
 * header id through result_. TOpenOrders reads, adds, renames and deletes the rows; this dialog
 * only shows orders_.Rows() and maps grid rows to indexes in it. The list is read after the first
 * show and again after typing in the filter pauses. Every change of rows or selection ends in
 * UpdateTiles, which enables the tiles from the row count, the current row and
 * orders_.CanDelete().
 */
#include "pos/TfrmOpenOrders.h"

#include "data/TMoneyFormatter.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"
#include "sale/TListPaging.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vesk {
namespace {

// Used both as the grid's row height and by Page to work out how many rows make up a page.
constexpr int kRowHeight = 75;

} // namespace

TfrmOpenOrders::TfrmOpenOrders(QWidget* owner, IDocListServices& services, IDocListPrompts& prompts,
                               const TPosRights& rights)
    : TfrmPosTemplate(owner, Tr("Odprta naročila"), QStringLiteral("frmOpenOrders"))
    , orders_(services, prompts, rights) {
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("edtFilter"));
    QFont large = font();
    large.setPointSize(18);
    filter_->setFont(large);
    Body()->addWidget(filter_);

    // The header labels are the field names of the row data. Both headers are hidden, so they are
    // never seen on screen.
    grid_ = new QTableWidget(0, 3, this);
    grid_->setObjectName(QStringLiteral("grdOrders"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("DOC_UNIQ"), QStringLiteral("SUM_RETAILTAX"),
                                      QStringLiteral("DOC_NOTES_EX")});
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The three column widths add up to 921 px, inside the 1000 px the dialog is resized to below.
    grid_->setColumnWidth(0, 357);
    grid_->setColumnWidth(1, 178);
    grid_->setColumnWidth(2, 386);
    grid_->setFont(large);
    Body()->addWidget(grid_, 1);

    auto* tiles = new QHBoxLayout;
    ok_ = MakeTile(Tr("OK"), TThemeManager::kMarkerOk, this);
    ok_->setObjectName(QStringLiteral("btnOK"));
    auto* add = MakeTile(Tr("Dodaj\nnaročilo"), TThemeManager::kMarkerButton4, this);
    add->setObjectName(QStringLiteral("btnAdd"));
    rename_ = MakeTile(Tr("Preimenuj\nnaročilo"), TThemeManager::kMarkerButton, this);
    rename_->setObjectName(QStringLiteral("btnRename"));
    delete_ = MakeTile(Tr("Briši\nnaročilo"), TThemeManager::kMarkerImp, this);
    delete_->setObjectName(QStringLiteral("btnDelete"));
    previous_ = MakeTile(Tr("Nazaj"), TThemeManager::kMarkerButton2, this);
    previous_->setObjectName(QStringLiteral("btnPrevious"));
    next_ = MakeTile(Tr("Naprej"), TThemeManager::kMarkerButton2, this);
    next_->setObjectName(QStringLiteral("btnNext"));
    auto* close = MakeTile(Tr("Zapri"), TThemeManager::kMarkerClose, this);
    close->setObjectName(QStringLiteral("btnClose"));
    for (auto* tile : {ok_, add, rename_, delete_, previous_, next_, close}) {
        tile->setMinimumHeight(90);
        tiles->addWidget(tile);
    }
    Body()->addLayout(tiles);

    // The list is read again half a second after the operator stops typing.
    filterTimer_ = new QTimer(this);
    filterTimer_->setSingleShot(true);
    filterTimer_->setInterval(500);
    connect(filterTimer_, &QTimer::timeout, this, &TfrmOpenOrders::ReadList);
    // Each keystroke restarts the single-shot timer, so a burst of typing causes one read, 500 ms
    // after the last change.
    connect(filter_, &QLineEdit::textChanged, this, [this] { filterTimer_->start(); });

    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { UpdateTiles(); });
    connect(ok_, &TTouchTile::clicked, this, &TfrmOpenOrders::Choose);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &TfrmOpenOrders::Choose);
    // A successful add closes the dialog at once with the new id. An empty optional, such as a
    // cancelled prompt, leaves the dialog open.
    connect(add, &TTouchTile::clicked, this, [this] {
        if (const auto id = orders_.Add()) {
            result_ = *id;
            accept();
        }
    });
    // The grid row is used as the index into orders_.Rows(). ShowRows runs only when TOpenOrders
    // reports a change, and it moves the selection back to the first row.
    connect(rename_, &TTouchTile::clicked, this, [this] {
        if (grid_->currentRow() >= 0
            && orders_.Rename(static_cast<std::size_t>(grid_->currentRow())))
            ShowRows();
    });
    connect(delete_, &TTouchTile::clicked, this, [this] {
        if (grid_->currentRow() >= 0
            && orders_.Delete(static_cast<std::size_t>(grid_->currentRow())))
            ShowRows();
    });
    connect(previous_, &TTouchTile::clicked, this, [this] { Page(false); });
    connect(next_, &TTouchTile::clicked, this, [this] { Page(true); });
    // Closing sets the result to 0 and rejects, so the caller sees no order chosen.
    connect(close, &TTouchTile::clicked, this, [this] {
        result_ = 0;
        reject();
    });
    UpdateTiles();
    resize(1000, 700);
}

TfrmOpenOrders::~TfrmOpenOrders() = default;

void TfrmOpenOrders::showEvent(QShowEvent* event) {
    TfrmPosTemplate::showEvent(event);
    // read_ makes the delayed read happen only on the first show. ReadList also sets it, so a read
    // done before showing cancels the delayed one.
    if (!read_) {
        read_ = true;
        QTimer::singleShot(100, this, [this] { ReadList(); });
    }
}

void TfrmOpenOrders::ReadList() {
    read_ = true;
    // A filter read still pending is dropped, since this read already uses the current filter
    // text.
    filterTimer_->stop();
    orders_.Read(filter_->text().toStdString());
    ShowRows();
}

void TfrmOpenOrders::ShowRows() {
    const auto& rows = orders_.Rows();
    // setRowCount drops surplus rows or adds new ones. setItem then replaces each cell's item, so
    // stale text from the previous read does not remain.
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        grid_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(rows[i].DocUniq)));
        auto* sum = new QTableWidgetItem(
            QString::fromStdString(TMoneyFormatter::ToOperator(rows[i].SumRetailTax)));
        sum->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(row, 1, sum);
        grid_->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(rows[i].NotesEx)));
    }
    // The first row is selected after every fill, so OK works without a tap. An empty list leaves
    // nothing selected.
    if (!rows.empty())
        grid_->selectRow(0);
    UpdateTiles();
}

void TfrmOpenOrders::UpdateTiles() {
    const bool rows = !orders_.Rows().empty();
    ok_->setEnabled(rows);
    rename_->setEnabled(rows);
    // Delete follows TOpenOrders' own rule rather than the row count.
    delete_->setEnabled(orders_.CanDelete());
    // For example, with 5 rows and row 4 current, Previous is enabled and Next is not. With no
    // current row (-1), Next stays enabled.
    previous_->setEnabled(rows && grid_->currentRow() > 0);
    next_->setEnabled(rows && grid_->currentRow() < grid_->rowCount() - 1);
}

void TfrmOpenOrders::Choose() {
    const int row = grid_->currentRow();
    // The row is checked against orders_.Rows() as well as the grid, so a stale grid row can never
    // index past the list.
    if (row < 0 || row >= static_cast<int>(orders_.Rows().size()))
        return;
    result_ = orders_.Rows()[static_cast<std::size_t>(row)].Id;
    accept();
}

void TfrmOpenOrders::Page(bool next) {
    // TListPaging derives the page from the visible viewport height and kRowHeight. A negative row
    // from Next or Previous leaves the selection as it is.
    const int page = TListPaging::Page(grid_->viewport()->height(), kRowHeight);
    const int row = next ? TListPaging::Next(grid_->currentRow(), grid_->rowCount(), page)
                         : TListPaging::Previous(grid_->currentRow(), page);
    if (row >= 0)
        grid_->selectRow(row);
    UpdateTiles();
}

bool TfrmOpenOrders::HandleKey(QKeyEvent* event) {
    // Escape does the same as the "Zapri" tile: result 0 and reject.
    if (event->key() == Qt::Key_Escape) {
        result_ = 0;
        reject();
        return true;
    }
    return false;
}

} // namespace vesk
