#pragma once

// One line of text (typed bar codes, numbers) with a keypad.

#include "pos/TfrmPosKeypadEntry.h"

class QLineEdit;

namespace vesk {

class TfrmPosInput : public TfrmPosKeypadEntry {
    Q_OBJECT
public:
    TfrmPosInput(QWidget* owner, const QString& title, const QString& startText);

    [[nodiscard]] QString ResultText() const;
    [[nodiscard]] QLineEdit* Field() const { return field_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QLineEdit* field_;
};

} // namespace vesk
