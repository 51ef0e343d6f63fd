#include "pos/TCheckoutDialogPrompts.h"

#include "pos/ISalePrompts.h"
#include "pos/TfrmPosList.h"
#include "pos/TfrmPosPayment.h"
#include "pos/Tr.h"

#include <QLabel>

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
    const int answer = prompts_.Run(dialog);
    if (answer == TfrmPosPayment::mrOk)
        return {TPaymentAnswer::Ok, dialog.SelectedPaymentId()};
    if (answer == TfrmPosPayment::mrPartial)
        return {TPaymentAnswer::Partial, dialog.SelectedPaymentId()};
    return {TPaymentAnswer::Cancel, 0};
}

std::optional<Money> TCheckoutDialogPrompts::Amount(const std::string& title,
                                                    const std::string& subtitle, Money start) {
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
                                                         int partnerGroup) {
    const auto partners = partners_ ? partners_(partnerGroup)
                                    : std::vector<std::pair<int, std::string>>{};
    QStringList names;
    for (const auto& [id, name] : partners)
        names << QString::fromStdString(name);
    TfrmPosList list(owner_, names);
    list.TitleLabel()->setText(Tr(title.c_str()));
    if (prompts_.Run(list) != TfrmPosList::mrOk || list.CurrentRow() < 0
        || list.CurrentRow() >= static_cast<int>(partners.size()))
        return std::nullopt;
    return partners[static_cast<std::size_t>(list.CurrentRow())].first;
}

void TCheckoutDialogPrompts::ShowChange(const std::string& change) {
    if (showChange_)
        showChange_(change);
}

} // namespace vesk
