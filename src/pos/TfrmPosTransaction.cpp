#include "pos/TfrmPosTransaction.h"

#include "data/TMoneyFormatter.h"
#include "pos/ISalePrompts.h"
#include "pos/TSaleDialogPrompts.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPosList.h"
#include "pos/Tr.h"
#include "sale/ITillCloseServices.h"
#include "sale/TTillClose.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace vesk {

TfrmPosTransaction::TfrmPosTransaction(QWidget* owner, TTillClose& close,
                                       ITillCloseServices& services, ISalePrompts* prompts)
    : TfrmPosTemplate(owner, Tr("Ročna transakcija"), QStringLiteral("frmPosTransaction"))
    , close_(close)
    , services_(services)
    , ownPrompts_(prompts ? nullptr : std::make_unique<TSaleDialogPrompts>())
    , prompts_(prompts ? prompts : ownPrompts_.get())
    , amountText_(new QLabel(this))
    , purpose_(new QLineEdit(this)) {
    auto* fields = new QGridLayout;
    amountText_->setObjectName(QStringLiteral("lblAmount"));
    QFont large = amountText_->font();
    large.setPointSize(18);
    amountText_->setFont(large);
    amountText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    purpose_->setObjectName(QStringLiteral("edtPurpose"));
    purpose_->setFont(large);
    auto* amountTile = MakeTile(QStringLiteral("..."), TThemeManager::kMarkerButton, this);
    amountTile->setObjectName(QStringLiteral("btnAmount"));
    auto* noteTile = MakeTile(QStringLiteral("..."), TThemeManager::kMarkerButton, this);
    noteTile->setObjectName(QStringLiteral("btnNotes"));
    fields->addWidget(new QLabel(Tr("Znesek"), this), 0, 0);
    fields->addWidget(amountText_, 0, 1);
    fields->addWidget(amountTile, 0, 2);
    fields->addWidget(new QLabel(Tr("Namen"), this), 1, 0);
    fields->addWidget(purpose_, 1, 1);
    fields->addWidget(noteTile, 1, 2);
    Body()->addLayout(fields);
    Body()->addStretch(1);
    connect(amountTile, &TTouchTile::clicked, this, &TfrmPosTransaction::AskAmount);
    connect(noteTile, &TTouchTile::clicked, this, &TfrmPosTransaction::ChooseNote);

    auto* tiles = new QHBoxLayout;
    auto* ok = MakeTile(Tr("OK"), TThemeManager::kMarkerOk, this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* cancel = MakeTile(Tr("Opusti"), TThemeManager::kMarkerClose, this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    tiles->addWidget(ok);
    tiles->addWidget(cancel);
    Body()->addLayout(tiles);
    connect(ok, &TTouchTile::clicked, this, &TfrmPosTransaction::Confirm);
    connect(cancel, &TTouchTile::clicked, this, &QDialog::reject);
    SetAmount(Money());
    resize(620, 360);
}

TfrmPosTransaction::~TfrmPosTransaction() = default;

void TfrmPosTransaction::SetAmount(Money amount) {
    amount_ = amount;
    amountText_->setText(QString::fromStdString(TMoneyFormatter::ToOperator(amount, 2)));
}

void TfrmPosTransaction::AskAmount() {
    if (const auto amount = prompts_->Amount(this, Tr("Vpiši znesek"), Tr("Znesek"), 2,
                                             QStringLiteral("€"), amount_))
        SetAmount(*amount);
}

void TfrmPosTransaction::ChooseNote() {
    const auto notes = services_.UserNotes();
    QStringList names;
    for (const auto& note : notes)
        names << QString::fromStdString(note.first);
    TfrmPosList list(this, names);
    if (prompts_->Run(list) != mrOk || list.CurrentRow() < 0)
        return;
    purpose_->setText(
        QString::fromStdString(notes[static_cast<std::size_t>(list.CurrentRow())].second));
}

void TfrmPosTransaction::Confirm() {
    const TPosLog row = close_.Movement(amount_, purpose_->text().toStdString());
    if (row.Id == 0) {
        // Nothing was stored: the operator sees why and may try again or leave.
        prompts_->Message(this, Tr("Transakcija ni bila shranjena!") + QStringLiteral("\n")
                                    + QString::fromStdString(row.FinishError));
        return;
    }
    storedId_ = row.Id;
    accept();
}

} // namespace vesk
