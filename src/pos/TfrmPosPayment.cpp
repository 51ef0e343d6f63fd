/*
 * Implements the payment-mode choice. The modes are moved into modes_ and listed in the same
 * order, so a list row indexes modes_ directly. Double-click and Return or Enter accept, Escape
 * rejects, and "Delno plačilo" ends with mrPartial. The caller then reads SelectedPaymentId.
 */
#include "pos/TfrmPosPayment.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <utility>

namespace vesk {

TfrmPosPayment::TfrmPosPayment(QWidget* owner, std::vector<TPayment> modes, int selectedId,
                               const QString& remaining)
    : TfrmPosTemplate(owner, Tr("Plačilo"), QStringLiteral("frmPosPayment"))
    , modes_(std::move(modes)) {
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstPayments"));
    list_->setSpacing(4);
    QFont large = font();
    large.setPointSize(20);
    list_->setFont(large);
    for (const auto& mode : modes_)
        list_->addItem(QString::fromStdString(mode.Description));
    Body()->addWidget(list_, 1);

    remaining_ = new QLabel(remaining, this);
    remaining_->setObjectName(QStringLiteral("lblRemaining"));
    QFont bold = font();
    bold.setPointSize(18);
    bold.setBold(true);
    remaining_->setFont(bold);
    Body()->addWidget(remaining_);

    auto* partial = MakeTile(Tr("Delno plačilo"), TThemeManager::kMarkerButton4, this);
    partial->setObjectName(QStringLiteral("btnPartial"));
    AddConfirmTiles(
        {}, {.ConfirmCaption = Tr("OK, izpiši"), .Between = {partial}, .MinimumHeight = 90});
    // done(mrPartial) ends the dialog with 10, apart from QDialog's Accepted (1) and Rejected (0).
    connect(partial, &TTouchTile::clicked, this, [this] { done(mrPartial); });
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    // Row 0 is preselected, and SelectPayment overrides it when the id is listed. Example: for ids
    // {3, 5, 7}, a selectedId of 5 gives row 1, while 9 leaves row 0.
    if (!modes_.empty())
        list_->setCurrentRow(0);
    SelectPayment(selectedId);
    resize(560, 620);
}

TfrmPosPayment::~TfrmPosPayment() = default;

int TfrmPosPayment::SelectedPaymentId() const {
    const int row = list_->currentRow();
    // No current row, or one outside modes_, gives 0, meaning no mode.
    return row < 0 || row >= PaymentCount() ? 0 : modes_[static_cast<std::size_t>(row)].Id;
}

bool TfrmPosPayment::SelectPayment(int id) {
    // The first mode with a matching id is chosen.
    for (int row = 0; row < PaymentCount(); ++row)
        if (modes_[static_cast<std::size_t>(row)].Id == id) {
            list_->setCurrentRow(row);
            return true;
        }
    return false;
}

bool TfrmPosPayment::HandleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepts even with an empty list; SelectedPaymentId then returns 0.
        accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

} // namespace vesk
