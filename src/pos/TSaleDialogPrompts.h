/*
 * Declares the ISalePrompts implementation that answers each sale-screen question with a modal
 * till dialog, parented to the given owner.
 */
#pragma once

// The sale screen's questions answered with the till's own dialogs.

#include "pos/ISalePrompts.h"

namespace vesk {

/// The till's answers: its own dialogs.
class TSaleDialogPrompts : public ISalePrompts {
public:
    void Message(QWidget* owner, const QString& text) override;
    [[nodiscard]] bool Confirm(QWidget* owner, const QString& text) override;
    // Nullopt when cancelled; `start` is the value the calculator opens with.
    [[nodiscard]] std::optional<Money> Amount(QWidget* owner, const QString& title,
                                              const QString& prompt, int decimals,
                                              const QString& currency, Money start) override;
    // The typed quantity and factor, or nullopt when cancelled.
    [[nodiscard]] std::optional<std::pair<double, double>>
    Quantity(QWidget* owner, const QString& unit, const QString& secondUnit, int decimals,
             double factor, double quantity) override;
    [[nodiscard]] std::optional<QString> EditText(QWidget* owner, const QString& title,
                                                  const QString& text) override;
    // Runs any dialog modally and returns its exit code.
    int Run(QDialog& dialog) override;
};

} // namespace vesk
