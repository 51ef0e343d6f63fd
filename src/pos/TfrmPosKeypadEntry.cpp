/*
 * Implements the dialogs typed on a keypad. AddKeypad stores the fields in Enter order and
 * connects the keypad's taps. Each tap acts on the focused field, or on the first field when none
 * of them has the focus. Return or Enter moves to the next visible field; from the last one, and
 * for every other key, handling falls to the template's AcceptOrRejectOnKey.
 */
#include "pos/TfrmPosKeypadEntry.h"

#include "pos/TNumberField.h"
#include "pos/TTouchKeypad.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace vesk {

TfrmPosKeypadEntry::TfrmPosKeypadEntry(QWidget* owner, const QString& title,
                                       const QString& formName, bool numeric)
    : TfrmPosTemplate(owner, title, formName)
    , keypad_(new TTouchKeypad(numeric, this)) {}

// The keypad is added with stretch 1, so it takes the spare height under the subclass's layout.
// The first field gets the focus only when the list is not empty.
void TfrmPosKeypadEntry::AddKeypad(std::vector<QLineEdit*> fields) {
    fields_ = std::move(fields);
    Body()->addWidget(keypad_, 1);
    connect(keypad_, &TTouchKeypad::Tapped, this, &TfrmPosKeypadEntry::KeypadTapped);
    AddConfirmTiles();
    if (!fields_.empty())
        Enter(fields_.front());
}

// Matches focusWidget() against the fields by pointer. It calls front(), so fields_ must not be
// empty; KeypadTapped and HandleKey check this before calling.
QLineEdit* TfrmPosKeypadEntry::Focused() const {
    const auto found = std::find(fields_.begin(), fields_.end(), focusWidget());
    return found != fields_.end() ? *found : fields_.front();
}

void TfrmPosKeypadEntry::Enter(QLineEdit* field) {
    field->setFocus();
    // Only number fields have their text selected, so the first digit replaces the old value; text
    // fields keep their cursor.
    if (qobject_cast<TNumberField*>(field))
        field->selectAll();
}

void TfrmPosKeypadEntry::KeypadTapped(const QString& caption) {
    if (fields_.empty())
        return;
    QLineEdit* field = Focused();
    auto* number = qobject_cast<TNumberField*>(field);
    // "C" uses the number field's own ClearEntry, or empties a text field. "+/-" does nothing on a
    // text field.
    if (caption == QLatin1String("C")) {
        if (number) {
            number->ClearEntry();
        } else {
            field->clear();
        }
    } else if (caption == QLatin1String("+/-")) {
        if (number)
            number->Negate();
    } else {
        // The focus goes back to the field before TypeCharacter gets the caption's first
        // character, because tapping the tile may have moved it.
        field->setFocus();
        TypeCharacter(caption.at(0));
    }
}

bool TfrmPosKeypadEntry::HandleKey(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !fields_.empty()) {
        // The next field shown after the focused one, or OK from the last.
        auto next = std::find(fields_.begin(), fields_.end(), Focused());
        // The search starts after the focused field and skips fields hidden relative to the
        // dialog. Example: with fields A, B (hidden) and C, Enter on A goes to C; Enter on C finds
        // nothing and falls through.
        next = std::find_if(next + 1, fields_.end(),
                            [this](const QLineEdit* field) { return field->isVisibleTo(this); });
        if (next != fields_.end()) {
            Enter(*next);
            return true;
        }
    }
    return AcceptOrRejectOnKey(event);
}

} // namespace vesk
