#pragma once

// The base of the till close's two cash-movement dialogs (the till target and a manual
// movement): an amount shown large with a "..." tile that asks for it on the keypad, and the
// operator told when the journal row could not be stored.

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
class TTouchTile;
struct TPosLog;

class TfrmPosCashMove : public TfrmPosTemplate {
    Q_OBJECT
public:
    ~TfrmPosCashMove() override;

    [[nodiscard]] Money Amount() const { return amount_; }
    void SetAmount(Money amount);
    /// "Vpiši znesek" on the keypad.
    void AskAmount();

protected:
    /// `amountName` names the amount's label ("lbl…") and its tile ("btn…"); `amountCaption` is
    /// the keypad's prompt. Nothing is owned; `prompts` null: the till's dialogs.
    TfrmPosCashMove(QWidget* owner, const QString& title, const QString& formName,
                    TTillClose& close, ISalePrompts* prompts, const QString& amountCaption,
                    const QString& amountName);

    [[nodiscard]] TTillClose& Close() const { return close_; }
    [[nodiscard]] ISalePrompts& Prompts() const { return *prompts_; }
    /// The amount as text and its "..." tile, for the dialog to lay out.
    [[nodiscard]] QLabel* AmountText() const { return amountText_; }
    [[nodiscard]] TTouchTile* AmountTile() const { return amountTile_; }
    /// True when `row` was stored; otherwise the operator is told why and the dialog stays.
    bool Stored(const TPosLog& row);

private:
    TTillClose& close_;
    std::unique_ptr<ISalePrompts> ownPrompts_;
    ISalePrompts* prompts_;
    QString amountCaption_;
    Money amount_;
    QLabel* amountText_;
    TTouchTile* amountTile_;
};

} // namespace vesk
