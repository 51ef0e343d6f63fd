#include "pos/TfrmPosFinishInput.h"

#include "pos/TNumberField.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchKeypad.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace vesk {

TfrmPosFinishInput::TfrmPosFinishInput(QWidget* owner, const QString& title, int decimals,
                                       Money cards, Money cash)
    : TfrmPosTemplate(owner, title, QStringLiteral("frmPosFinishInput"))
    , cash_(new TNumberField(this))
    , cards_(new TNumberField(this))
    , keypad_(new TTouchKeypad(true, this)) {
    auto* fields = new QGridLayout;
    auto* cashLabel = new QLabel(Tr("Gotovina"), this);
    auto* cardsLabel = new QLabel(Tr("Kartice"), this);
    cash_->setObjectName(QStringLiteral("edtCash"));
    cards_->setObjectName(QStringLiteral("edtCards"));
    cash_->SetValue(cash.Raw(), decimals);
    cards_->SetValue(cards.Raw(), decimals);
    fields->addWidget(cashLabel, 0, 0);
    fields->addWidget(cash_, 0, 1);
    fields->addWidget(cardsLabel, 1, 0);
    fields->addWidget(cards_, 1, 1);
    Body()->addLayout(fields);
    Body()->addWidget(keypad_, 1);
    connect(keypad_, &TTouchKeypad::Tapped, this, &TfrmPosFinishInput::KeypadTapped);

    auto* tiles = new QHBoxLayout;
    auto* ok = MakeTile(Tr("OK"), TThemeManager::kMarkerOk, this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* cancel = MakeTile(Tr("Opusti"), TThemeManager::kMarkerClose, this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    tiles->addWidget(ok);
    tiles->addWidget(cancel);
    Body()->addLayout(tiles);
    connect(ok, &TTouchTile::clicked, this, &QDialog::accept);
    connect(cancel, &TTouchTile::clicked, this, &QDialog::reject);

    cash_->setFocus();
    cash_->selectAll();
    resize(480, 760);
}

Money TfrmPosFinishInput::Cash() const {
    return Money::FromRaw(cash_->Value());
}

Money TfrmPosFinishInput::Cards() const {
    return Money::FromRaw(cards_->Value());
}

TNumberField* TfrmPosFinishInput::Focused() const {
    return focusWidget() == cards_ ? cards_ : cash_;
}

void TfrmPosFinishInput::KeypadTapped(const QString& caption) {
    TNumberField* field = Focused();
    if (caption == QLatin1String("C")) {
        field->ClearEntry();
        field->selectAll();
    } else if (caption == QLatin1String("+/-")) {
        field->Negate();
    } else {
        field->setFocus();
        TypeCharacter(caption.at(0));
    }
}

bool TfrmPosFinishInput::HandleKey(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() != cards_) {
        cards_->setFocus();
        cards_->selectAll();
        return true;
    }
    return AcceptOrRejectOnKey(event);
}

} // namespace vesk
