#include "pos/TfrmPosCalc.h"

#include "pos/TDecimalText.h"
#include "pos/TNumberField.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchKeypad.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace vesk {

TfrmPosCalc::TfrmPosCalc(QWidget* owner, const QString& subtitle, const QString& title,
                         int decimals, const QString& currencySymbol, double startValue)
    : TfrmPosTemplate(owner, title, QStringLiteral("frmPosCalc"))
    , field_(new TNumberField(this))
    , keypad_(new TTouchKeypad(true, this)) {
    auto* note = new QLabel(subtitle, this);
    note->setObjectName(QStringLiteral("lblSubtitle"));
    note->setAlignment(Qt::AlignCenter);
    QFont noteFont = font();
    noteFont.setPointSize(14);
    note->setFont(noteFont);
    note->setVisible(!subtitle.isEmpty());
    Body()->addWidget(note);

    auto* line = new QHBoxLayout;
    field_->setObjectName(QStringLiteral("edtNumber"));
    field_->SetValue(TDecimalText::FromDouble(startValue), decimals);
    line->addWidget(field_, 1);
    auto* symbol = new QLabel(currencySymbol, this);
    symbol->setFont(field_->font());
    symbol->setVisible(!currencySymbol.isEmpty());
    line->addWidget(symbol);
    Body()->addLayout(line);

    Body()->addWidget(keypad_, 1);
    connect(keypad_, &TTouchKeypad::Tapped, this, &TfrmPosCalc::KeypadTapped);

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

    field_->setFocus();
    field_->selectAll();
    resize(460, 720);
}

double TfrmPosCalc::Number() const {
    return field_->Number();
}

std::int64_t TfrmPosCalc::NumberValue() const {
    return field_->Value();
}

void TfrmPosCalc::KeypadTapped(const QString& caption) {
    if (caption == QLatin1String("C")) {
        field_->ClearEntry();
    } else if (caption == QLatin1String("+/-")) {
        field_->Negate();
    } else {
        field_->setFocus();
        TypeCharacter(caption.at(0));
    }
}

bool TfrmPosCalc::HandleKey(QKeyEvent* event) {
    return AcceptOrRejectOnKey(event);
}

} // namespace vesk
