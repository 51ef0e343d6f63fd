/*
 * Lists a document's payments, one row each with the payment's name and its amount in operator
 * format, so the operator can pick one. The first row starts selected. "Popravi plačilo" or a
 * double-click accepts, and the caller reads the chosen row from CurrentRow; "Zapri" cancels.
 */
#include "pos/TfrmPaymentList.h"

#include "data/TMoneyFormatter.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vesk {

TfrmPaymentList::TfrmPaymentList(QWidget* owner, const std::vector<TDocPaymentRow>& payments)
    : TfrmPosTemplate(owner, Tr("Izberi plačilo"), QStringLiteral("frmPaymentList")) {
    grid_ = new QTableWidget(static_cast<int>(payments.size()), 2, this);
    grid_->setObjectName(QStringLiteral("grdPayments"));
    // The column labels are set, but both headers are hidden, so only the rows show.
    grid_->setHorizontalHeaderLabels({QStringLiteral("PAYMENT"), QStringLiteral("PAYMENT_VALUE")});
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(75);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setColumnWidth(0, 400);
    grid_->horizontalHeader()->setStretchLastSection(true);
    QFont large = font();
    large.setPointSize(18);
    grid_->setFont(large);
    // Rows follow the order of `payments`, so a row index is also the index into that vector.
    for (std::size_t i = 0; i < payments.size(); ++i) {
        const int row = static_cast<int>(i);
        grid_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(payments[i].Payment)));
        auto* value = new QTableWidgetItem(
            QString::fromStdString(TMoneyFormatter::ToOperator(payments[i].Value)));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(row, 1, value);
    }
    if (!payments.empty())
        grid_->selectRow(0);
    Body()->addWidget(grid_, 1);

    AddConfirmTiles({}, {.ConfirmCaption = Tr("Popravi\nplačilo"),
                         .CancelCaption = Tr("Zapri"),
                         .MinimumHeight = 90});
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    resize(640, 520);
}

TfrmPaymentList::~TfrmPaymentList() = default;

int TfrmPaymentList::CurrentRow() const {
    // Returns -1 when no row is current, as with an empty list.
    return grid_->currentRow();
}

} // namespace vesk
