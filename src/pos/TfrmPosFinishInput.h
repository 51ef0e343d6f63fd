#pragma once

// The counted cash and cards at a close ("Vpis inkasa") typed on a keypad: Enter in the
// cash field moves to the cards, Enter in the cards is OK, Escape cancels.

#include "pos/TfrmPosKeypadEntry.h"
// moc cannot read <concepts>, which the money type pulls in, and needs none of it.
#ifndef Q_MOC_RUN
#include "data/Money.h"
#endif

namespace vesk {

class TNumberField;

class TfrmPosFinishInput : public TfrmPosKeypadEntry {
    Q_OBJECT
public:
    /// Both fields start from the amounts given, with `decimals` places.
    TfrmPosFinishInput(QWidget* owner, const QString& title, int decimals, Money cards, Money cash);

    [[nodiscard]] Money Cash() const;
    [[nodiscard]] Money Cards() const;
    [[nodiscard]] TNumberField* CashField() const { return cash_; }
    [[nodiscard]] TNumberField* CardsField() const { return cards_; }

private:
    TNumberField* cash_;
    TNumberField* cards_;
};

} // namespace vesk
