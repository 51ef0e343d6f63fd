/*
 * Dialog for a manual cash movement: to the amount field and tile of the cash-move base it adds a
 * purpose field that can be filled from the stored user notes. OK runs Confirm instead of
 * accepting directly; Confirm asks the till close for the journal row and closes only when the
 * base reports it stored, keeping its id.
 */
#include "pos/TfrmPosTransaction.h"

#include "pos/ISalePrompts.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPosList.h"
#include "pos/Tr.h"
#include "sale/ITillCloseServices.h"
#include "sale/TTillClose.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace vesk {

TfrmPosTransaction::TfrmPosTransaction(QWidget* owner, TTillClose& close,
                                       ITillCloseServices& services, ISalePrompts* prompts)
    : TfrmPosCashMove(owner, Tr("Ročna transakcija"), QStringLiteral("frmPosTransaction"), close,
                      prompts, Tr("Znesek"), QStringLiteral("Amount"))
    , services_(services)
    , purpose_(new QLineEdit(this)) {
    purpose_->setObjectName(QStringLiteral("edtPurpose"));
    // The purpose field takes the amount field's font, so both rows of the grid read alike.
    purpose_->setFont(AmountText()->font());
    auto* noteTile = MakeTile(QStringLiteral("..."), TThemeManager::kMarkerButton, this);
    noteTile->setObjectName(QStringLiteral("btnNotes"));
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(Tr("Znesek"), this), 0, 0);
    fields->addWidget(AmountText(), 0, 1);
    fields->addWidget(AmountTile(), 0, 2);
    fields->addWidget(new QLabel(Tr("Namen"), this), 1, 0);
    fields->addWidget(purpose_, 1, 1);
    fields->addWidget(noteTile, 1, 2);
    Body()->addLayout(fields);
    Body()->addStretch(1);
    connect(noteTile, &TTouchTile::clicked, this, &TfrmPosTransaction::ChooseNote);
    // OK goes through Confirm, so a row that is not stored leaves the dialog open.
    AddConfirmTiles([this] { Confirm(); });
    resize(620, 360);
}

void TfrmPosTransaction::ChooseNote() {
    const auto notes = services_.UserNotes();
    QStringList names;
    // Names are built in the order of `notes`, so a list row indexes the same note; each note's
    // first part is shown and its second becomes the purpose.
    for (const auto& note : notes)
        names << QString::fromStdString(note.first);
    TfrmPosList list(this, names);
    // A cancelled list or one without a current row leaves the purpose as typed.
    if (Prompts().Run(list) != mrOk || list.CurrentRow() < 0)
        return;
    purpose_->setText(
        QString::fromStdString(notes[static_cast<std::size_t>(list.CurrentRow())].second));
}

void TfrmPosTransaction::Confirm() {
    const TPosLog row = Close().Movement(Amount(), purpose_->text().toStdString());
    if (!Stored(row))
        return;
    // The id is kept before accept so the caller can read it after exec returns.
    storedId_ = row.Id;
    accept();
}

} // namespace vesk
