#pragma once

// The questions of the document, order and table lists answered with the till's dialogs.

#ifndef Q_MOC_RUN
#include "sale/IDocListPrompts.h"
#endif

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace vesk {

class ISalePrompts;

class TDocListDialogPrompts : public IDocListPrompts {
public:
    /// The partners the operator may choose from, as id and name.
    using TPartnerList = std::function<std::vector<std::pair<int, std::string>>()>;

    /// `owner` and `prompts` are not owned and outlive this.
    TDocListDialogPrompts(QWidget* owner, ISalePrompts& prompts, TPartnerList partners);

    bool Confirm(const std::string& text) override;
    void Message(const std::string& text) override;
    std::optional<int> ChooseCustomer(const std::string& title) override;
    std::optional<std::size_t>
    ChooseDocumentPayment(const std::vector<TDocPaymentRow>& payments) override;
    std::optional<int> ChoosePaymentMode(const std::vector<TPayment>& modes, int preselectedId,
                                         const std::string& current) override;
    std::optional<std::string> EditText(const std::string& title, const std::string& text) override;

private:
    QWidget* owner_;
    ISalePrompts& prompts_;
    TPartnerList partners_;
};

} // namespace vesk
