#pragma once

// One line of text (typed bar codes, numbers) with a keypad.

#include "pos/TfrmPosTemplate.h"

class QLineEdit;

namespace vesk {

class TTouchKeypad;

class TfrmPosInput : public TfrmPosTemplate {
    Q_OBJECT
public:
    TfrmPosInput(QWidget* owner, const QString& title, const QString& startText);

    [[nodiscard]] QString ResultText() const;
    [[nodiscard]] QLineEdit* Field() const { return field_; }
    [[nodiscard]] TTouchKeypad* Keypad() const { return keypad_; }

protected:
    bool HandleKey(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLineEdit* field_;
    TTouchKeypad* keypad_;
};

} // namespace vesk
