#pragma once

// The questions the sale screen puts to the operator. The till answers with its dialogs;
// screen tests answer from a script, so nothing waits for a tap.

#include "data/Money.h"

#include <QString>

#include <optional>
#include <utility>

class QDialog;
class QWidget;

namespace vesk {

class ISalePrompts {
public:
    virtual ~ISalePrompts() = default;

    virtual void Message(QWidget* owner, const QString& text) = 0;
    [[nodiscard]] virtual bool Confirm(QWidget* owner, const QString& text) = 0;
    /// An amount (or a percentage) typed on the keypad; nullopt when cancelled.
    [[nodiscard]] virtual std::optional<Money> Amount(QWidget* owner, const QString& title,
                                                      const QString& prompt, int decimals,
                                                      const QString& currency, Money start) = 0;
    /// Quantity and factor; nullopt when cancelled.
    [[nodiscard]] virtual std::optional<std::pair<double, double>>
    Quantity(QWidget* owner, const QString& unit, const QString& secondUnit, int decimals,
             double factor, double quantity) = 0;
    /// A longer text (the row templates); nullopt when cancelled.
    [[nodiscard]] virtual std::optional<QString> EditText(QWidget* owner, const QString& title,
                                                          const QString& text) = 0;
    /// Runs a picking dialog modally; its result code.
    virtual int Run(QDialog& dialog) = 0;
};

} // namespace vesk
