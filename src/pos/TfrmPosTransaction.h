#pragma once

// A manual cash movement ("Ročna transakcija"): an amount and its purpose; OK stores the
// journal row and prints it, "Opusti" writes nothing.

#include "pos/TfrmPosTemplate.h"
// moc cannot read <concepts>, which the money type pulls in, and needs none of it.
#ifndef Q_MOC_RUN
#include "data/Money.h"
#endif

#include <memory>

class QLabel;
class QLineEdit;

namespace vesk {

class ISalePrompts;
class ITillCloseServices;
class TTillClose;

class TfrmPosTransaction : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// None is owned; `prompts` null: the till's dialogs.
    TfrmPosTransaction(QWidget* owner, TTillClose& close, ITillCloseServices& services,
                       ISalePrompts* prompts = nullptr);
    ~TfrmPosTransaction() override;

    [[nodiscard]] Money Amount() const { return amount_; }
    void SetAmount(Money amount);
    [[nodiscard]] QLineEdit* PurposeField() const { return purpose_; }
    /// The journal row stored by OK; 0 before.
    [[nodiscard]] int StoredId() const { return storedId_; }

    /// "Vpiši znesek" on the keypad.
    void AskAmount();
    /// The stored user notes; the chosen one's text becomes the purpose.
    void ChooseNote();
    /// Stores and prints the movement; the dialog closes with OK only when it was stored.
    void Confirm();

private:
    TTillClose& close_;
    ITillCloseServices& services_;
    std::unique_ptr<ISalePrompts> ownPrompts_;
    ISalePrompts* prompts_;
    Money amount_;
    QLabel* amountText_;
    QLineEdit* purpose_;
    int storedId_ = 0;
};

} // namespace vesk
