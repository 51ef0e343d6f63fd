/*
 * A line edit for a signed decimal that turns its text to and from ten-thousandths through
 * TDecimalText.
 */
#include "pos/TNumberField.h"

#include "pos/TDecimalText.h"

#include <QRegularExpressionValidator>

namespace vesk {

TNumberField::TNumberField(QWidget* parent)
    : QLineEdit(parent) {
    // Allows up to 12 integer and 4 decimal digits, so unfinished entries such as "-" or "3," can
    // still be typed.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^-?\\d{0,12}([.,]\\d{0,4})?$")), this));
    QFont large = font();
    large.setPointSize(26);
    setFont(large);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMinimumHeight(64);
}

std::int64_t TNumberField::Value() const {
    return TDecimalText::Parse(text().toStdString()).value_or(0);
}

double TNumberField::Number() const {
    // Ten-thousandths to a plain number: 12500 gives 1.25.
    return static_cast<double>(Value()) / 10000.0;
}

void TNumberField::SetValue(std::int64_t value, int decimals) {
    setText(QString::fromStdString(TDecimalText::Format(value, decimals)));
}

void TNumberField::Negate() {
    setText(QString::fromStdString(TDecimalText::Negate(text().toStdString())));
}

void TNumberField::ClearEntry() {
    clear();
    setCursorPosition(0);
    setSelection(0, 1);
}

} // namespace vesk
