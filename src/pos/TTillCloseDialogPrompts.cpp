/*
 * Answers the daily close's prompts by building each till dialog on the stack, with owner_ as
 * parent, and running it through ISalePrompts. The close logic thus never touches Qt directly. A
 * dialog's answer counts only when Run returns mrOk.
 */
#include "pos/TTillCloseDialogPrompts.h"

#include "log/Log.h"
#include "pos/ISalePrompts.h"
#include "pos/TfrmPosFinishInput.h"
#include "pos/TfrmPosOpening.h"
#include "pos/TfrmTest.h"
#include "pos/Tr.h"
#include "sale/ITillCloseServices.h"
#include "sale/TTillClose.h"

namespace vesk {

TTillCloseDialogPrompts::TTillCloseDialogPrompts(QWidget* owner, TTillClose& close,
                                                 ITillCloseServices& services,
                                                 const TTillCloseSettings& settings,
                                                 ISalePrompts& prompts)
    : owner_(owner)
    , close_(close)
    , services_(services)
    , settings_(settings)
    , prompts_(prompts) {}

std::optional<std::pair<Money, Money>> TTillCloseDialogPrompts::AskCounted() {
    // Cancelling gives nullopt; otherwise the result is the counted cash and card totals, in that
    // order.
    TfrmPosFinishInput input(owner_, Tr("Vpis inkasa"), 2, Money(), Money());
    if (prompts_.Run(input) != TfrmPosTemplate::mrOk)
        return std::nullopt;
    return std::pair(input.Cash(), input.Cards());
}

bool TTillCloseDialogPrompts::ShowTrial(const TPosLog& trial, Money testStatus) {
    TfrmTest dialog(owner_, trial, testStatus, services_.TaxLo(), services_.TaxHi(),
                    settings_.HidePosStatus, [this](const std::vector<std::string>& lines) {
                        if (!services_.PrintExplanation(lines))
                            LogMessage(3, "(TfrmTest) The explanation was not printed");
                    });
    return prompts_.Run(dialog) == TfrmPosTemplate::mrOk;
}

bool TTillCloseDialogPrompts::Confirm(const std::string& question) {
    // The question is passed through Tr, so callers give the untranslated text; ShowError, by
    // contrast, shows its text as given.
    return prompts_.Confirm(owner_, Tr(question.c_str()));
}

void TTillCloseDialogPrompts::ShowError(const std::string& text) {
    prompts_.Message(owner_, QString::fromStdString(text));
}

void TTillCloseDialogPrompts::OpenTillTarget(Money status) {
    // The opening form receives the same prompts object, and its result is discarded.
    TfrmPosOpening target(owner_, close_, status, settings_.FinishAddCents, &prompts_);
    (void)prompts_.Run(target);
}

} // namespace vesk
