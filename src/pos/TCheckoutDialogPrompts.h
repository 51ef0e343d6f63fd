#pragma once

// The questions of finishing a sale answered with the till's dialogs.

#include "sale/ICheckoutPrompts.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace vesk {

class ISalePrompts;

class TCheckoutDialogPrompts : public ICheckoutPrompts {
public:
    /// The partners of a group as id and name.
    using TPartnerList =
        std::function<std::vector<std::pair<int, std::string>>(const std::string& group)>;
    using TChangeShown = std::function<void(const std::string& change)>;

    /// `owner` and `prompts` are not owned and must outlive this.
    TCheckoutDialogPrompts(QWidget* owner, ISalePrompts& prompts, TPartnerList partners,
                           TChangeShown showChange);

    TPaymentPick ChoosePayment(const std::vector<TPayment>& modes, int preselectedId,
                               const std::string& remaining) override;
    std::optional<Money> Amount(const std::string& title, const std::string& subtitle,
                                Money start) override;
    bool Confirm(const std::string& text) override;
    void Message(const std::string& text) override;
    std::optional<int> ChoosePartner(const std::string& title,
                                     const std::string& partnerGroup) override;
    std::optional<std::size_t> ChooseOne(const std::string& title,
                                         const std::vector<std::string>& entries) override;
    std::optional<std::vector<std::size_t>> ChooseRows(const std::vector<TOrderRow>& rows) override;
    void ShowChange(const std::string& change) override;

private:
    QWidget* owner_;
    ISalePrompts& prompts_;
    TPartnerList partners_;
    TChangeShown showChange_;
};

} // namespace vesk
