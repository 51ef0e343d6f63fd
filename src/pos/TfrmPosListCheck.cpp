/*
 * Implements the ticking of a caller's model rows in a table. The constructor finds the SELECTED,
 * NAME, QTY and SUM_RETAILTAX columns by header once, hides every other column and orders the
 * shown ones. A click flips the row's SELECTED text between "1" and "0" in the model, and the
 * delegate paints rows whose flag reads "1" in red. "Nazaj" and "Naprej" scroll by RowsPerPage.
 * Each resize gives the quantity and sum columns fixed widths and the name column the rest.
 */
#include "pos/TfrmPosListCheck.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPosList.h"
#include "pos/Tr.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace vesk {

namespace {

/// Draws the ticked rows' text in red.
class TTickedRowDelegate : public QStyledItemDelegate {
public:
    // A selectedColumn of -1 turns the colouring off.
    TTickedRowDelegate(int selectedColumn, QObject* parent)
        : QStyledItemDelegate(parent)
        , selectedColumn_(selectedColumn) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The flag is read through the sibling in the SELECTED column, so every cell of a ticked
        // row turns red. The highlighted colour is set too, so a highlighted ticked cell is still
        // red.
        if (selectedColumn_ >= 0
            && index.siblingAtColumn(selectedColumn_).data().toString() == QLatin1String("1")) {
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        }
    }

private:
    int selectedColumn_;
};

} // namespace

// The columns are looked up without regard to case. Any column that is missing is stored as -1.
TfrmPosListCheck::TfrmPosListCheck(QWidget* owner, QAbstractItemModel* dataset)
    : TfrmPosTemplate(owner, Tr("Izberi postavke za prenos"), QStringLiteral("frmPosListCheck"))
    , model_(dataset)
    , list_(new QTableView(this))
    , selectedColumn_(TfrmPosList::FieldColumn(*dataset, QStringLiteral("SELECTED")))
    , nameColumn_(TfrmPosList::FieldColumn(*dataset, QStringLiteral("NAME")))
    , qtyColumn_(TfrmPosList::FieldColumn(*dataset, QStringLiteral("QTY")))
    , sumColumn_(TfrmPosList::FieldColumn(*dataset, QStringLiteral("SUM_RETAILTAX"))) {
    list_->setObjectName(QStringLiteral("grdItems"));
    list_->setModel(model_);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With no selection, a click does nothing but toggle the row.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->hide();
    list_->setItemDelegate(new TTickedRowDelegate(selectedColumn_, list_));
    QFont large = font();
    large.setPointSize(16);
    list_->setFont(large);
    list_->verticalHeader()->setDefaultSectionSize(54);
    for (int column = 0; column < model_->columnCount(); ++column) {
        // Every column except the three shown is hidden; if all three are missing, the table shows
        // no column.
        list_->setColumnHidden(column, column != nameColumn_ && column != qtyColumn_
                                           && column != sumColumn_);
    }
    // Keep the designed order NAME, QTY, SUM_RETAILTAX whatever the model's order is.
    QHeaderView* header = list_->horizontalHeader();
    // Missing columns are skipped, so the shown ones take visual slots 0, 1 and 2 with no gap.
    // Example: with model order SUM_RETAILTAX, NAME, QTY, NAME moves to slot 0, QTY to slot 1 and
    // SUM_RETAILTAX ends at slot 2.
    int visual = 0;
    for (int column : {nameColumn_, qtyColumn_, sumColumn_}) {
        if (column >= 0) {
            header->moveSection(header->visualIndex(column), visual++);
        }
    }
    Body()->addWidget(list_, 1);
    // A click on any cell of a row toggles that row.
    connect(list_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { ToggleRow(index.row()); });

    auto* back = MakeTile(Tr("Nazaj"), TThemeManager::kMarkerButton2, this);
    back->setObjectName(QStringLiteral("btnPrior"));
    auto* next = MakeTile(Tr("Naprej"), TThemeManager::kMarkerButton2, this);
    next->setObjectName(QStringLiteral("btnNext"));
    AddConfirmTiles({}, {.Leading = {back, next}, .MaximumHeight = 100});
    connect(back, &TTouchTile::clicked, this, &TfrmPosListCheck::PageUp);
    connect(next, &TTouchTile::clicked, this, &TfrmPosListCheck::PageDown);
    resize(760, 640);
}

bool TfrmPosListCheck::IsSelected(int row) const {
    return selectedColumn_ >= 0
           && model_->index(row, selectedColumn_).data().toString() == QLatin1String("1");
}

void TfrmPosListCheck::ToggleRow(int row) {
    // Nothing happens when there is no SELECTED column or the row is out of range.
    if (selectedColumn_ < 0 || row < 0 || row >= model_->rowCount()) {
        return;
    }
    const QModelIndex flag = model_->index(row, selectedColumn_);
    const bool selected = IsSelected(row);
    // Any value other than "1" counts as unticked and becomes "1". When the model refuses setData,
    // the row keeps its state and is not repainted.
    if (!model_->setData(flag, selected ? QStringLiteral("0") : QStringLiteral("1"))) {
        return;
    }
    // The whole row changes colour, not only the flag.
    list_->viewport()->update();
}

int TfrmPosListCheck::RowsPerPage() const {
    // The height is floored at 1 so the division cannot be by zero. Example: a viewport of 500 px
    // with 54 px rows gives 9.26, rounded to 9, so at least one row is scrolled.
    const int rowHeight = std::max(1, list_->verticalHeader()->defaultSectionSize());
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(list_->viewport()->height())
                                                    / rowHeight)));
}

void TfrmPosListCheck::PageDown() {
    QScrollBar* bar = list_->verticalScrollBar();
    // The step is counted in rows; QScrollBar clamps the value at both ends.
    bar->setValue(bar->value() + RowsPerPage());
}

void TfrmPosListCheck::PageUp() {
    QScrollBar* bar = list_->verticalScrollBar();
    bar->setValue(bar->value() - RowsPerPage());
}

void TfrmPosListCheck::SizeColumns() {
    const int width = list_->viewport()->width();
    // Example: for a viewport 740 px wide, quantity gets 110, sum gets 150 and name gets 740 - 110
    // - 150 - 20 = 460. The name column is never narrower than 50.
    const int qtyWidth = qtyColumn_ >= 0 ? 110 : 0;
    const int sumWidth = sumColumn_ >= 0 ? 150 : 0;
    if (qtyColumn_ >= 0) {
        list_->setColumnWidth(qtyColumn_, qtyWidth);
    }
    if (sumColumn_ >= 0) {
        list_->setColumnWidth(sumColumn_, sumWidth);
    }
    if (nameColumn_ >= 0) {
        list_->setColumnWidth(nameColumn_, std::max(50, width - qtyWidth - sumWidth - 20));
    }
}

void TfrmPosListCheck::resizeEvent(QResizeEvent* event) {
    // The base runs first, so SizeColumns reads the viewport's new width.
    TfrmPosTemplate::resizeEvent(event);
    SizeColumns();
}

bool TfrmPosListCheck::HandleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

} // namespace vesk
