#pragma once

// A manual cash movement ("Ročna transakcija"): an amount and its purpose; OK stores the
// journal row and prints it, "Opusti" writes nothing.

#include "pos/TfrmPosCashMove.h"

class QLineEdit;

namespace vesk {

class ITillCloseServices;

class TfrmPosTransaction : public TfrmPosCashMove {
    Q_OBJECT
public:
    /// None is owned; `prompts` null: the till's dialogs.
    TfrmPosTransaction(QWidget* owner, TTillClose& close, ITillCloseServices& services,
                       ISalePrompts* prompts = nullptr);

    [[nodiscard]] QLineEdit* PurposeField() const { return purpose_; }
    /// The journal row stored by OK; 0 before.
    [[nodiscard]] int StoredId() const { return storedId_; }

    /// The stored user notes; the chosen one's text becomes the purpose.
    void ChooseNote();
    /// Stores and prints the movement; the dialog closes with OK only when it was stored.
    void Confirm();

private:
    ITillCloseServices& services_;
    QLineEdit* purpose_;
    int storedId_ = 0;
};

} // namespace vesk
