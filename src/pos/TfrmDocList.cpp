/*
 * Lists the documents held by TIssuedDocuments in a three-column table and turns tile taps into
 * its correction, reprint and cancel calls on the current row. The list is first read 100 ms after
 * the dialog is shown, unless ReadList already ran. ShowRows redraws the table from
 * documents_.Rows(), and UpdateTiles sets each tile from what documents_ allows. Previous and next
 * move the selection by a page, whose size follows from the viewport height and kRowHeight.
 */
#include "pos/TfrmDocList.h"

#include "data/TMoneyFormatter.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"
#include "sale/TListPaging.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vesk {
namespace {

// Serves both as the row height and as the row size for paging, so a page matches the rows on
// screen.
constexpr int kRowHeight = 75;

} // namespace

TfrmDocList::TfrmDocList(QWidget* owner, IDocListServices& services, IDocListPrompts& prompts,
                         const TPosRights& rights)
    : TfrmPosTemplate(owner, Tr("Današnji dokumenti"), QStringLiteral("frmDocList"))
    , documents_(services, prompts, rights) {
    // Columns hold DocUniq, FursId and SumRetailTax. The header row is hidden, so the labels only
    // name the columns.
    grid_ = new QTableWidget(0, 3, this);
    grid_->setObjectName(QStringLiteral("grdDocuments"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("DOC_UNIQ"), QStringLiteral("FURS_ID"), QStringLiteral("SUM_RETAILTAX")});
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setColumnWidth(0, 357);
    grid_->setColumnWidth(1, 413);
    grid_->setColumnWidth(2, 164);
    QFont large = font();
    large.setPointSize(18);
    grid_->setFont(large);
    Body()->addWidget(grid_, 1);

    auto* tiles = new QHBoxLayout;
    customer_ = MakeTile(Tr("Popravi\nkupca"), TThemeManager::kMarkerButton, this);
    customer_->setObjectName(QStringLiteral("btnCustomer"));
    payment_ = MakeTile(Tr("Popravi\nnačin plačila"), TThemeManager::kMarkerButton, this);
    payment_->setObjectName(QStringLiteral("btnPayment"));
    reprint_ = MakeTile(Tr("Ponovno\nnatisni dok."), TThemeManager::kMarkerButton4, this);
    reprint_->setObjectName(QStringLiteral("btnReprint"));
    storno_ = MakeTile(Tr("Storno\ndokumenta"), TThemeManager::kMarkerImp, this);
    storno_->setObjectName(QStringLiteral("btnStorno"));
    previous_ = MakeTile(Tr("Nazaj"), TThemeManager::kMarkerButton2, this);
    previous_->setObjectName(QStringLiteral("btnPrevious"));
    next_ = MakeTile(Tr("Naprej"), TThemeManager::kMarkerButton2, this);
    next_->setObjectName(QStringLiteral("btnNext"));
    auto* close = MakeTile(Tr("Zapri"), TThemeManager::kMarkerClose, this);
    close->setObjectName(QStringLiteral("btnClose"));
    for (auto* tile : {customer_, payment_, reprint_, storno_, previous_, next_, close}) {
        tile->setMinimumHeight(90);
        tiles->addWidget(tile);
    }
    Body()->addLayout(tiles);

    // A corrected customer reads the whole list again; a payment correction or a reprint leaves
    // the table as it is.
    connect(customer_, &TTouchTile::clicked, this, [this] {
        if (documents_.CorrectCustomer(Current()))
            ReadList();
    });
    connect(payment_, &TTouchTile::clicked, this,
            [this] { (void)documents_.CorrectPayment(Current()); });
    connect(reprint_, &TTouchTile::clicked, this, [this] {
        // Ctrl opens the receipt's template for editing instead.
        const bool design = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
        (void)documents_.Reprint(Current(), design);
    });
    // A cancelled document only redraws from the rows documents_ already holds, without reading
    // again.
    connect(storno_, &TTouchTile::clicked, this, [this] {
        if (documents_.Storno(Current()))
            ShowRows();
    });
    connect(previous_, &TTouchTile::clicked, this, [this] { Page(false); });
    connect(next_, &TTouchTile::clicked, this, [this] { Page(true); });
    connect(close, &TTouchTile::clicked, this, &QDialog::reject);
    UpdateTiles();
    resize(1000, 700);
}

TfrmDocList::~TfrmDocList() = default;

void TfrmDocList::showEvent(QShowEvent* event) {
    TfrmPosTemplate::showEvent(event);
    // Only the first show schedules a read, and the timer lets the dialog appear before the list
    // is read.
    if (!read_) {
        read_ = true;
        QTimer::singleShot(100, this, [this] { ReadList(); });
    }
}

void TfrmDocList::ReadList() {
    // Setting read_ here means a list read before the first show is not read a second time when
    // the dialog appears.
    read_ = true;
    documents_.Read();
    ShowRows();
}

void TfrmDocList::ShowRows() {
    const auto& rows = documents_.Rows();
    // The selection keeps its row number over a redraw, clamped into range. Row 5 of a list that
    // shrank to 3 rows becomes row 2, and no current row (-1) becomes row 0; an empty list selects
    // nothing.
    const int current = grid_->currentRow();
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        grid_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(rows[i].DocUniq)));
        grid_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(rows[i].FursId)));
        auto* sum = new QTableWidgetItem(
            QString::fromStdString(TMoneyFormatter::ToOperator(rows[i].SumRetailTax)));
        sum->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(row, 2, sum);
    }
    if (!rows.empty())
        grid_->selectRow(std::clamp(current, 0, static_cast<int>(rows.size()) - 1));
    UpdateTiles();
}

void TfrmDocList::UpdateTiles() {
    // Every tile's state comes from documents_, and previous and next follow CanCorrect as well.
    customer_->setEnabled(documents_.CanCorrect());
    payment_->setEnabled(documents_.CanCorrect());
    reprint_->setEnabled(documents_.CanReprint());
    storno_->setEnabled(documents_.CanStorno());
    previous_->setEnabled(documents_.CanCorrect());
    next_->setEnabled(documents_.CanCorrect());
}

// With no current row this returns the row count, an index past every row, instead of a row
// number.
std::size_t TfrmDocList::Current() const {
    const int row = grid_->currentRow();
    return row < 0 ? documents_.Rows().size() : static_cast<std::size_t>(row);
}

void TfrmDocList::Page(bool next) {
    // The page size comes from the visible height and kRowHeight; a negative row from TListPaging
    // leaves the selection where it is.
    const int page = TListPaging::Page(grid_->viewport()->height(), kRowHeight);
    const int row = next ? TListPaging::Next(grid_->currentRow(), grid_->rowCount(), page)
                         : TListPaging::Previous(grid_->currentRow(), page);
    if (row >= 0)
        grid_->selectRow(row);
}

// Escape closes with reject, and every other key is left unhandled.
bool TfrmDocList::HandleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

} // namespace vesk
