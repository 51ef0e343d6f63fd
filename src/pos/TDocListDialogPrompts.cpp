/*
 * Answers the document list's questions with the till's modal dialogs, run through ISalePrompts
 * and parented to the owner widget. Titles and messages are translated with Tr. The customer list
 * comes from a callback that may be empty. Cancelling gives nullopt or false.
 */
#include "pos/TDocListDialogPrompts.h"

#include "pos/ISalePrompts.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPaymentList.h"
#include "pos/TfrmPosList.h"
#include "pos/TfrmPosPayment.h"
#include "pos/Tr.h"

#include <QLabel>

namespace vesk {

TDocListDialogPrompts::TDocListDialogPrompts(QWidget* owner, ISalePrompts& prompts,
                                             TPartnerList partners)
    : owner_(owner)
    , prompts_(prompts)
    , partners_(std::move(partners)) {}

bool TDocListDialogPrompts::Confirm(const std::string& text) {
    return prompts_.Confirm(owner_, Tr(text.c_str()));
}

void TDocListDialogPrompts::Message(const std::string& text) {
    prompts_.Message(owner_, Tr(text.c_str()));
}

std::optional<int> TDocListDialogPrompts::ChooseCustomer(const std::string& title) {
    // Without a callback the list opens empty.
    const auto partners = partners_ ? partners_() : std::vector<std::pair<int, std::string>>{};
    QStringList names;
    for (const auto& [id, name] : partners)
        names << QString::fromStdString(name);
    TfrmPosList list(owner_, names);
    list.TitleLabel()->setText(Tr(title.c_str()));
    if (prompts_.Run(list) != TfrmPosList::mrOk)
        return std::nullopt;
    // Cancel gives nullopt, while OK always gives a value: the partner's id, or 0.
    const int row = list.CurrentRow();
    // Confirmed without a row: the caller gives the default partner.
    if (row < 0 || row >= static_cast<int>(partners.size()))
        return 0;
    return partners[static_cast<std::size_t>(row)].first;
}

std::optional<std::size_t>
TDocListDialogPrompts::ChooseDocumentPayment(const std::vector<TDocPaymentRow>& payments) {
    TfrmPaymentList list(owner_, payments);
    if (prompts_.Run(list) != TfrmPaymentList::mrOk || list.CurrentRow() < 0)
        return std::nullopt;
    // Returns the row index into payments.
    return static_cast<std::size_t>(list.CurrentRow());
}

std::optional<int> TDocListDialogPrompts::ChoosePaymentMode(const std::vector<TPayment>& modes,
                                                            int preselectedId,
                                                            const std::string& current) {
    TfrmPosPayment dialog(owner_, modes, preselectedId, QString::fromStdString(current));
    // A correction changes the mode of a whole payment: no partial amounts.
    if (auto* partial = dialog.findChild<TTouchTile*>(QStringLiteral("btnPartial")))
        partial->hide();
    // As with the partial tile, a tile that is not found is skipped and the dialog is shown as
    // built.
    if (auto* ok = dialog.findChild<TTouchTile*>(QStringLiteral("btnOK")))
        ok->setText(Tr("OK"));
    // A confirmed dialog with no mode selected (id 0) counts as cancelled.
    if (prompts_.Run(dialog) != TfrmPosPayment::mrOk || dialog.SelectedPaymentId() == 0)
        return std::nullopt;
    return dialog.SelectedPaymentId();
}

std::optional<std::string> TDocListDialogPrompts::EditText(const std::string& title,
                                                           const std::string& text) {
    // The title is translated, the text is shown as given, and cancelling gives nullopt.
    const auto edited = prompts_.EditText(owner_, Tr(title.c_str()), QString::fromStdString(text));
    if (!edited)
        return std::nullopt;
    return edited->toStdString();
}

} // namespace vesk
