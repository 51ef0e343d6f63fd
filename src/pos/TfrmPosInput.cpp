/*
 * A single-line text entry with a keypad. Whenever the dialog becomes the active window, the field
 * takes focus again, so typed or scanned input always lands in it.
 */
#include "pos/TfrmPosInput.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vesk {

TfrmPosInput::TfrmPosInput(QWidget* owner, const QString& title, const QString& startText)
    : TfrmPosKeypadEntry(owner, title, QStringLiteral("frmPosInput"), false)
    , field_(new QLineEdit(startText, this)) {
    field_->setObjectName(QStringLiteral("edtInput"));
    QFont large = font();
    large.setPointSize(26);
    field_->setFont(large);
    field_->setMinimumHeight(64);
    Body()->addWidget(field_);
    AddKeypad({field_});
    resize(460, 680);
}

QString TfrmPosInput::ResultText() const {
    return field_->text();
}

void TfrmPosInput::changeEvent(QEvent* event) {
    TfrmPosKeypadEntry::changeEvent(event);
    // This is checked on every activation, not only the first, so focus returns to the field after
    // another window was in front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        field_->setFocus();
    }
}

} // namespace vesk
