#pragma once

// The counted cash and cards at a close ("Vpis inkasa") typed on a keypad: Enter in the
// cash field moves to the cards, Enter in the cards is OK, Escape cancels.

#include "pos/TfrmPosTemplate.h"
// moc cannot read <concepts>, which the money type pulls in, and needs none of it.
#ifndef Q_MOC_RUN
#include "data/Money.h"
#endif

namespace vesk {

class TNumberField;
class TTouchKeypad;

class TfrmPosFinishInput : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// Both fields start from the amounts given, with `decimals` places.
    TfrmPosFinishInput(QWidget* owner, const QString& title, int decimals, Money cards, Money cash);

    [[nodiscard]] Money Cash() const;
    [[nodiscard]] Money Cards() const;
    [[nodiscard]] TNumberField* CashField() const { return cash_; }
    [[nodiscard]] TNumberField* CardsField() const { return cards_; }
    [[nodiscard]] TTouchKeypad* Keypad() const { return keypad_; }

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    void KeypadTapped(const QString& caption);
    [[nodiscard]] TNumberField* Focused() const;

    TNumberField* cash_;
    TNumberField* cards_;
    TTouchKeypad* keypad_;
};

} // namespace vesk
