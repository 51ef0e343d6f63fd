/*
 * Declares the dialog-backed ITillClosePrompts, which keeps only the references and owner pointer
 * given at construction. The Q_MOC_RUN guard keeps the sale-layer header out of Qt's moc pass, and
 * the forward declarations keep Qt and sale types out of files that include this one.
 */
#pragma once

// The daily close's questions answered with the till's dialogs.

#ifndef Q_MOC_RUN
#include "sale/ITillClosePrompts.h"
#endif

#include <functional>

class QWidget;

namespace vesk {

class ISalePrompts;
class ITillCloseServices;
class TTillClose;
struct TTillCloseSettings;

class TTillCloseDialogPrompts final : public ITillClosePrompts {
public:
    /// Nothing is owned; all must outlive the prompts.
    TTillCloseDialogPrompts(QWidget* owner, TTillClose& close, ITillCloseServices& services,
                            const TTillCloseSettings& settings, ISalePrompts& prompts);

    [[nodiscard]] std::optional<std::pair<Money, Money>> AskCounted() override;
    [[nodiscard]] bool ShowTrial(const TPosLog& trial, Money testStatus) override;
    [[nodiscard]] bool Confirm(const std::string& question) override;
    void ShowError(const std::string& text) override;
    void OpenTillTarget(Money status) override;

private:
    QWidget* owner_;
    TTillClose& close_;
    ITillCloseServices& services_;
    const TTillCloseSettings& settings_;
    ISalePrompts& prompts_;
};

} // namespace vesk
