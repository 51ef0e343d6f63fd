/*
 * Each prompt builds its till dialog on the stack and runs it modally with exec. An answer is
 * given only when the dialog closes with mrOk; any other close gives nullopt or false.
 */
#include "pos/TSaleDialogPrompts.h"

#include "pos/TfrmMessage.h"
#include "pos/TfrmPosCalc.h"
#include "pos/TfrmPosConfirm.h"
#include "pos/TfrmPosEdit.h"
#include "pos/TfrmPosQty.h"

namespace vesk {

void TSaleDialogPrompts::Message(QWidget* owner, const QString& text) {
    TfrmMessage message(owner, 0, text);
    message.exec();
}

bool TSaleDialogPrompts::Confirm(QWidget* owner, const QString& text) {
    TfrmPosConfirm confirm(owner, 350, 600, text);
    return confirm.exec() == TfrmPosTemplate::mrOk;
}

std::optional<Money> TSaleDialogPrompts::Amount(QWidget* owner, const QString& title,
                                                const QString& prompt, int decimals,
                                                const QString& currency, Money start) {
    // The start amount goes to the calculator as a double; the answer comes back from NumberValue
    // as a raw Money value.
    TfrmPosCalc calc(owner, prompt, title, decimals, currency, start.ToDouble());
    if (calc.exec() != TfrmPosTemplate::mrOk) {
        return std::nullopt;
    }
    return Money::FromRaw(calc.NumberValue());
}

std::optional<std::pair<double, double>>
TSaleDialogPrompts::Quantity(QWidget* owner, const QString& unit, const QString& secondUnit,
                             int decimals, double factor, double quantity) {
    // The dialog gets secondUnit before unit, the opposite of this method's parameter order.
    TfrmPosQty dialog(owner, secondUnit, unit, QString(), decimals, factor, quantity);
    if (dialog.exec() != TfrmPosTemplate::mrOk) {
        return std::nullopt;
    }
    // The quantity first, then the factor as the dialog left it.
    return std::pair(dialog.Qty(), dialog.Factor());
}

std::optional<QString> TSaleDialogPrompts::EditText(QWidget* owner, const QString& title,
                                                    const QString& text) {
    TfrmPosEdit editor(owner, 0, 0, text, title);
    if (editor.exec() != TfrmPosTemplate::mrOk) {
        return std::nullopt;
    }
    return editor.Result();
}

int TSaleDialogPrompts::Run(QDialog& dialog) {
    // Returns the exec result unchanged, for callers to compare with the dialog's own mrOk.
    return dialog.exec();
}

} // namespace vesk
