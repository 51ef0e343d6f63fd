/*
 * Answers the checkout questions of ICheckoutPrompts with the till's modal dialogs, each run
 * through the ISalePrompts passed in and parented to the owner widget. Titles and messages passed
 * in go through Tr before they are shown. The partner lists and the change display come from
 * callbacks given at construction, and either callback may be empty. Cancelling a dialog gives
 * nullopt, false or a Cancel answer.
 */
#include "pos/TCheckoutDialogPrompts.h"

#include "data/TMoneyFormatter.h"
#include "pos/ISalePrompts.h"
#include "pos/TfrmPosList.h"
#include "pos/TfrmPosListCheck.h"
#include "pos/TfrmPosPayment.h"
#include "pos/Tr.h"

#include <QLabel>
#include <QStandardItemModel>

namespace vesk {

TCheckoutDialogPrompts::TCheckoutDialogPrompts(QWidget* owner, ISalePrompts& prompts,
                                               TPartnerList partners, TChangeShown showChange)
    : owner_(owner)
    , prompts_(prompts)
    , partners_(std::move(partners))
    , showChange_(std::move(showChange)) {}

TPaymentPick TCheckoutDialogPrompts::ChoosePayment(const std::vector<TPayment>& modes,
                                                   int preselectedId,
                                                   const std::string& remaining) {
    TfrmPosPayment dialog(owner_, modes, preselectedId, QString::fromStdString(remaining));
    // Maps the dialog's result: the OK and partial buttons carry the selected mode, and any other
    // result, such as cancel or close, becomes a Cancel with id 0.
    const int answer = prompts_.Run(dialog);
    if (answer == TfrmPosPayment::mrOk)
        return {TPaymentAnswer::Ok, dialog.SelectedPaymentId()};
    if (answer == TfrmPosPayment::mrPartial)
        return {TPaymentAnswer::Partial, dialog.SelectedPaymentId()};
    return {TPaymentAnswer::Cancel, 0};
}

std::optional<Money> TCheckoutDialogPrompts::Amount(const std::string& title,
                                                    const std::string& subtitle, Money start) {
    // Only the title is translated; the subtitle is shown as given, with two decimals and a euro
    // sign.
    return prompts_.Amount(owner_, Tr(title.c_str()), QString::fromStdString(subtitle), 2,
                           QStringLiteral("€"), start);
}

bool TCheckoutDialogPrompts::Confirm(const std::string& text) {
    return prompts_.Confirm(owner_, Tr(text.c_str()));
}

void TCheckoutDialogPrompts::Message(const std::string& text) {
    prompts_.Message(owner_, Tr(text.c_str()));
}

std::optional<int> TCheckoutDialogPrompts::ChoosePartner(const std::string& title,
                                                         const std::string& partnerGroup) {
    // Without a partner callback the list opens empty, and every answer then gives nullopt.
    const auto partners =
        partners_ ? partners_(partnerGroup) : std::vector<std::pair<int, std::string>>{};
    QStringList names;
    for (const auto& [id, name] : partners)
        names << QString::fromStdString(name);
    TfrmPosList list(owner_, names);
    list.TitleLabel()->setText(Tr(title.c_str()));
    // The row is checked against the list read here, so a confirmed dialog without a valid current
    // row also gives nullopt.
    if (prompts_.Run(list) != TfrmPosList::mrOk || list.CurrentRow() < 0
        || list.CurrentRow() >= static_cast<int>(partners.size()))
        return std::nullopt;
    // Returns the partner's id, not its row.
    return partners[static_cast<std::size_t>(list.CurrentRow())].first;
}

std::optional<std::size_t>
TCheckoutDialogPrompts::ChooseOne(const std::string& title,
                                  const std::vector<std::string>& entries) {
    QStringList names;
    for (const auto& entry : entries)
        names << QString::fromStdString(entry);
    TfrmPosList list(owner_, names);
    list.TitleLabel()->setText(Tr(title.c_str()));
    if (prompts_.Run(list) != TfrmPosList::mrOk || list.CurrentRow() < 0)
        return std::nullopt;
    // Returns the row index into entries, in the order they were given.
    return static_cast<std::size_t>(list.CurrentRow());
}

std::optional<std::vector<std::size_t>>
TCheckoutDialogPrompts::ChooseRows(const std::vector<TOrderRow>& rows) {
    // Four columns: name, quantity, the amount formatted with two decimals, and a SELECTED column
    // that starts at "0" for each row.
    QStandardItemModel model(0, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("NAME"), QStringLiteral("QTY"),
                                     QStringLiteral("SUM_RETAILTAX"), QStringLiteral("SELECTED")});
    for (const auto& row : rows)
        model.appendRow(
            {new QStandardItem(QString::fromStdString(row.Name)),
             new QStandardItem(QString::number(row.Qty)),
             new QStandardItem(QString::fromStdString(TMoneyFormatter::ToOperator(row.Amount, 2))),
             new QStandardItem(QStringLiteral("0"))});
    // The dialog keeps a pointer to the model on the stack; because the dialog is declared after
    // the model, it is destroyed first.
    TfrmPosListCheck list(owner_, &model);
    if (prompts_.Run(list) != TfrmPosListCheck::mrOk)
        return std::nullopt;
    // Confirming with nothing ticked gives an empty vector, while cancelling gives nullopt. The
    // indexes are rows of `rows`, in order.
    std::vector<std::size_t> ticked;
    for (int row = 0; row < model.rowCount(); ++row)
        if (list.IsSelected(row))
            ticked.push_back(static_cast<std::size_t>(row));
    return ticked;
}

void TCheckoutDialogPrompts::ShowChange(const std::string& change) {
    // Without a callback the change is not shown.
    if (showChange_)
        showChange_(change);
}

} // namespace vesk
