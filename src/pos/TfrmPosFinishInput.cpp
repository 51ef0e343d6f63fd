/*
 * A keypad dialog with two number fields, counted cash and cards. The fields are seeded with raw
 * money values at the given number of decimals, and Cash and Cards turn the raw values back into
 * Money.
 */
#include "pos/TfrmPosFinishInput.h"

#include "pos/TNumberField.h"
#include "pos/Tr.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vesk {

TfrmPosFinishInput::TfrmPosFinishInput(QWidget* owner, const QString& title, int decimals,
                                       Money cards, Money cash)
    : TfrmPosKeypadEntry(owner, title, QStringLiteral("frmPosFinishInput"), true)
    , cash_(new TNumberField(this))
    , cards_(new TNumberField(this)) {
    auto* fields = new QGridLayout;
    cash_->setObjectName(QStringLiteral("edtCash"));
    cards_->setObjectName(QStringLiteral("edtCards"));
    // The values are raw Money units, matched by Money::FromRaw in the getters. The constructor
    // takes cards before cash, while the fields show cash first.
    cash_->SetValue(cash.Raw(), decimals);
    cards_->SetValue(cards.Raw(), decimals);
    fields->addWidget(new QLabel(Tr("Gotovina"), this), 0, 0);
    fields->addWidget(cash_, 0, 1);
    fields->addWidget(new QLabel(Tr("Kartice"), this), 1, 0);
    fields->addWidget(cards_, 1, 1);
    Body()->addLayout(fields);
    AddKeypad({cash_, cards_});
    resize(480, 760);
}

Money TfrmPosFinishInput::Cash() const {
    return Money::FromRaw(cash_->Value());
}

Money TfrmPosFinishInput::Cards() const {
    return Money::FromRaw(cards_->Value());
}

} // namespace vesk
