#pragma once

// The till target ("Blagajniški maksimum"): the amount the till should hold; OK books the
// difference to the current status as a cash movement and prints it.

#include "pos/TfrmPosTemplate.h"
// moc cannot read <concepts>, which the money type pulls in, and needs none of it.
#ifndef Q_MOC_RUN
#include "data/Money.h"
#endif

#include <memory>

class QLabel;

namespace vesk {

class ISalePrompts;
class TTillClose;

class TfrmPosOpening : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// `status`: the till status the difference is taken from. With `carryCents` the note
    /// that the cents are carried over shows. Nothing is owned; `prompts` null: the till's
    /// dialogs.
    TfrmPosOpening(QWidget* owner, TTillClose& close, Money status, bool carryCents,
                   ISalePrompts* prompts = nullptr);
    ~TfrmPosOpening() override;

    [[nodiscard]] Money Target() const { return target_; }
    void SetTarget(Money target);
    [[nodiscard]] bool CentsNoteShown() const;
    /// "Vpiši znesek" on the keypad.
    void AskTarget();
    /// Books the difference (nothing when there is none) and closes with OK; a row that
    /// could not be stored is told and the dialog stays.
    void Confirm();

private:
    TTillClose& close_;
    Money status_;
    Money target_;
    std::unique_ptr<ISalePrompts> ownPrompts_;
    ISalePrompts* prompts_;
    QLabel* targetText_;
    QLabel* centsNote_;
};

} // namespace vesk
