/*
 * An amount-entry dialog. A TNumberField holds the value, starting from startValue with the given
 * number of decimals, next to an optional currency label. An optional subtitle sits above it. The
 * template's keypad is bound to that field. Number and NumberValue read the value back from the
 * field.
 */
#include "pos/TfrmPosCalc.h"

#include "pos/TDecimalText.h"
#include "pos/TNumberField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vesk {

TfrmPosCalc::TfrmPosCalc(QWidget* owner, const QString& subtitle, const QString& title,
                         int decimals, const QString& currencySymbol, double startValue)
    : TfrmPosKeypadEntry(owner, title, QStringLiteral("frmPosCalc"), true)
    , field_(new TNumberField(this)) {
    auto* note = new QLabel(subtitle, this);
    note->setObjectName(QStringLiteral("lblSubtitle"));
    note->setAlignment(Qt::AlignCenter);
    QFont noteFont = font();
    noteFont.setPointSize(14);
    note->setFont(noteFont);
    // An empty subtitle hides the label, so no blank line stays above the field.
    note->setVisible(!subtitle.isEmpty());
    Body()->addWidget(note);

    auto* line = new QHBoxLayout;
    field_->setObjectName(QStringLiteral("edtNumber"));
    // The start value goes through TDecimalText::FromDouble before the field takes it with the
    // chosen decimals.
    field_->SetValue(TDecimalText::FromDouble(startValue), decimals);
    line->addWidget(field_, 1);
    auto* symbol = new QLabel(currencySymbol, this);
    // The symbol uses the field's font so it matches the typed digits.
    symbol->setFont(field_->font());
    symbol->setVisible(!currencySymbol.isEmpty());
    line->addWidget(symbol);
    Body()->addLayout(line);

    // The keypad types into field_, the only field it is given.
    AddKeypad({field_});
    resize(460, 720);
}

double TfrmPosCalc::Number() const {
    return field_->Number();
}

std::int64_t TfrmPosCalc::NumberValue() const {
    return field_->Value();
}

} // namespace vesk
