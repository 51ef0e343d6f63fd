#pragma once

// The till target ("Blagajniški maksimum"): the amount the till should hold; OK books the
// difference to the current status as a cash movement and prints it.

#include "pos/TfrmPosCashMove.h"

class QLabel;

namespace vesk {

class TfrmPosOpening : public TfrmPosCashMove {
    Q_OBJECT
public:
    /// `status`: the till status the difference is taken from. With `carryCents` the note
    /// that the cents are carried over shows. Nothing is owned; `prompts` null: the till's
    /// dialogs.
    TfrmPosOpening(QWidget* owner, TTillClose& close, Money status, bool carryCents,
                   ISalePrompts* prompts = nullptr);

    [[nodiscard]] bool CentsNoteShown() const;
    /// Books the difference to the target (nothing when there is none) and closes with OK; a
    /// row that could not be stored is told and the dialog stays.
    void Confirm();

private:
    Money status_;
    QLabel* centsNote_;
};

} // namespace vesk
