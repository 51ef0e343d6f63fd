#pragma once

// The base of the dialogs typed on a keypad (an amount, a quantity and its factor, the
// counted cash and cards, a line of text): the keypad types into the focused field, "C"
// clears it and "+/-" negates a number; Enter moves on to the next field shown and is OK in
// the last one; Escape cancels.

#include "pos/TfrmPosTemplate.h"

#include <vector>

class QLineEdit;

namespace vesk {

class TTouchKeypad;

class TfrmPosKeypadEntry : public TfrmPosTemplate {
    Q_OBJECT
public:
    [[nodiscard]] TTouchKeypad* Keypad() const { return keypad_; }

protected:
    /// `numeric`: the keypad has the sign tile.
    TfrmPosKeypadEntry(QWidget* owner, const QString& title, const QString& formName, bool numeric);

    /// Puts the keypad and the OK / "Opusti" row under what the dialog laid out; `fields` in
    /// Enter order, the first taking the focus (a number with its text selected, so typing
    /// replaces it).
    void AddKeypad(std::vector<QLineEdit*> fields);

    bool HandleKey(QKeyEvent* event) override;

private:
    void KeypadTapped(const QString& caption);
    /// The field with the focus; the first one when none has it.
    [[nodiscard]] QLineEdit* Focused() const;
    void Enter(QLineEdit* field);

    TTouchKeypad* keypad_;
    std::vector<QLineEdit*> fields_;
};

} // namespace vesk
