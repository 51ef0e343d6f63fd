/*
 * The shared base of the cash-movement dialogs. It keeps the amount and shows it with two decimals
 * through TMoneyFormatter in a large label. Its "..." tile asks ISalePrompts for a new amount.
 * Stored turns a journal row without an id into a message to the operator. The prompts are the
 * caller's, or a TSaleDialogPrompts owned here when the caller passes null.
 */
#include "pos/TfrmPosCashMove.h"

#include "data/TMoneyFormatter.h"
#include "journal/TPosLog.h"
#include "pos/ISalePrompts.h"
#include "pos/TSaleDialogPrompts.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QLabel>

namespace vesk {

TfrmPosCashMove::TfrmPosCashMove(QWidget* owner, const QString& title, const QString& formName,
                                 TTillClose& close, ISalePrompts* prompts,
                                 const QString& amountCaption, const QString& amountName)
    : TfrmPosTemplate(owner, title, formName)
    , close_(close)
    , ownPrompts_(prompts ? nullptr : std::make_unique<TSaleDialogPrompts>())
    , prompts_(prompts ? prompts : ownPrompts_.get())
    , amountCaption_(amountCaption)
    , amountText_(new QLabel(this))
    , amountTile_(MakeTile(QStringLiteral("..."), TThemeManager::kMarkerButton, this)) {
    amountText_->setObjectName(QStringLiteral("lbl") + amountName);
    QFont large = amountText_->font();
    large.setPointSize(18);
    amountText_->setFont(large);
    amountText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amountTile_->setObjectName(QStringLiteral("btn") + amountName);
    connect(amountTile_, &TTouchTile::clicked, this, &TfrmPosCashMove::AskAmount);
    // A default-constructed Money is shown at once, so the label has text before the first prompt.
    SetAmount(Money());
}

TfrmPosCashMove::~TfrmPosCashMove() = default;

void TfrmPosCashMove::SetAmount(Money amount) {
    amount_ = amount;
    amountText_->setText(QString::fromStdString(TMoneyFormatter::ToOperator(amount, 2)));
}

void TfrmPosCashMove::AskAmount() {
    // Asks with two decimals, the euro sign and the current amount as the start value. An empty
    // result, when the prompt is cancelled, keeps the amount.
    if (const auto amount = prompts_->Amount(this, Tr("Vpiši znesek"), amountCaption_, 2,
                                             QStringLiteral("€"), amount_))
        SetAmount(*amount);
}

bool TfrmPosCashMove::Stored(const TPosLog& row) {
    // A nonzero Id means the journal row was stored. Otherwise the message carries the row's
    // FinishError text.
    if (row.Id != 0)
        return true;
    // Nothing was stored: the operator sees why and may try again or leave.
    prompts_->Message(this, Tr("Transakcija ni bila shranjena!") + QStringLiteral("\n")
                                + QString::fromStdString(row.FinishError));
    return false;
}

} // namespace vesk
