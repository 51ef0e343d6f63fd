/*
 * Implements the till-target dialog on top of TfrmPosCashMove. It lays out the explanation, the
 * target amount with its tile, and the cents note. On OK, TTillClose::SetTarget works out the
 * movement from the known status to the typed target. The dialog closes unless a returned row
 * fails to store.
 */
#include "pos/TfrmPosOpening.h"

#include "pos/TTouchTile.h"
#include "pos/Tr.h"
#include "sale/TTillClose.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vesk {

TfrmPosOpening::TfrmPosOpening(QWidget* owner, TTillClose& close, Money status, bool carryCents,
                               ISalePrompts* prompts)
    : TfrmPosCashMove(owner, Tr("Blagajniški maksimum"), QStringLiteral("frmPosOpening"), close,
                      prompts, Tr("Želeno stanje"), QStringLiteral("Target"))
    , status_(status)
    , centsNote_(new QLabel(Tr("Opomba: K želenemu stanju se bodo prenesli tudi stotini."), this)) {
    auto* explanation = new QLabel(
        Tr("Vpiši stanje, na katerega se nastavi blagajna. VeskPOS bo sam izračunal, koliko bo "
           "polog."),
        this);
    explanation->setWordWrap(true);
    Body()->addWidget(explanation);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(Tr("Želeno stanje"), this));
    line->addWidget(AmountText(), 1);
    line->addWidget(AmountTile());
    Body()->addLayout(line);
    centsNote_->setObjectName(QStringLiteral("lblCentsNote"));
    centsNote_->setWordWrap(true);
    // CentsNoteShown reads isHidden rather than isVisible. It therefore gives the carryCents
    // answer even before the dialog is shown.
    centsNote_->setVisible(carryCents);
    Body()->addWidget(centsNote_);
    Body()->addStretch(1);
    // OK runs Confirm instead of accepting directly.
    AddConfirmTiles([this] { Confirm(); });
    resize(560, 380);
}

bool TfrmPosOpening::CentsNoteShown() const {
    return !centsNote_->isHidden();
}

void TfrmPosOpening::Confirm() {
    // No row: the till already holds the target.
    if (const auto row = Close().SetTarget(status_, Amount()); row && !Stored(*row))
        return;
    // Reached when SetTarget returns no row or the row was stored. After a failed Stored the
    // return above keeps the dialog open with the typed target.
    accept();
}

} // namespace vesk
