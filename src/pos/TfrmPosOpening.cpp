#include "pos/TfrmPosOpening.h"

#include "data/TMoneyFormatter.h"
#include "pos/ISalePrompts.h"
#include "pos/TSaleDialogPrompts.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"
#include "sale/TTillClose.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vesk {

TfrmPosOpening::TfrmPosOpening(QWidget* owner, TTillClose& close, Money status, bool carryCents,
                               ISalePrompts* prompts)
    : TfrmPosTemplate(owner, Tr("Blagajniški maksimum"), QStringLiteral("frmPosOpening"))
    , close_(close)
    , status_(status)
    , ownPrompts_(prompts ? nullptr : std::make_unique<TSaleDialogPrompts>())
    , prompts_(prompts ? prompts : ownPrompts_.get())
    , targetText_(new QLabel(this))
    , centsNote_(new QLabel(Tr("Opomba: K želenemu stanju se bodo prenesli tudi stotini."), this)) {
    auto* explanation = new QLabel(
        Tr("Vpiši stanje, na katerega se nastavi blagajna. VeskPOS bo sam izračunal, koliko bo "
           "polog."),
        this);
    explanation->setWordWrap(true);
    Body()->addWidget(explanation);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(Tr("Želeno stanje"), this));
    targetText_->setObjectName(QStringLiteral("lblTarget"));
    QFont large = targetText_->font();
    large.setPointSize(18);
    targetText_->setFont(large);
    targetText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(targetText_, 1);
    auto* targetTile = MakeTile(QStringLiteral("..."), TThemeManager::kMarkerButton, this);
    targetTile->setObjectName(QStringLiteral("btnTarget"));
    line->addWidget(targetTile);
    Body()->addLayout(line);
    centsNote_->setObjectName(QStringLiteral("lblCentsNote"));
    centsNote_->setWordWrap(true);
    centsNote_->setVisible(carryCents);
    Body()->addWidget(centsNote_);
    Body()->addStretch(1);
    connect(targetTile, &TTouchTile::clicked, this, &TfrmPosOpening::AskTarget);

    auto* tiles = new QHBoxLayout;
    auto* ok = MakeTile(Tr("OK"), TThemeManager::kMarkerOk, this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* cancel = MakeTile(Tr("Opusti"), TThemeManager::kMarkerClose, this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    tiles->addWidget(ok);
    tiles->addWidget(cancel);
    Body()->addLayout(tiles);
    connect(ok, &TTouchTile::clicked, this, &TfrmPosOpening::Confirm);
    connect(cancel, &TTouchTile::clicked, this, &QDialog::reject);
    SetTarget(Money());
    resize(560, 380);
}

TfrmPosOpening::~TfrmPosOpening() = default;

void TfrmPosOpening::SetTarget(Money target) {
    target_ = target;
    targetText_->setText(QString::fromStdString(TMoneyFormatter::ToOperator(target, 2)));
}

bool TfrmPosOpening::CentsNoteShown() const {
    return !centsNote_->isHidden();
}

void TfrmPosOpening::AskTarget() {
    if (const auto target = prompts_->Amount(this, Tr("Vpiši znesek"), Tr("Želeno stanje"), 2,
                                             QStringLiteral("€"), target_))
        SetTarget(*target);
}

void TfrmPosOpening::Confirm() {
    const auto row = close_.SetTarget(status_, target_);
    if (row && row->Id == 0) {
        prompts_->Message(this, Tr("Transakcija ni bila shranjena!") + QStringLiteral("\n")
                                    + QString::fromStdString(row->FinishError));
        return;
    }
    accept();
}

} // namespace vesk
