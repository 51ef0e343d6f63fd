#pragma once

#include "sale/ICheckoutPrompts.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

/// One payment of a plan: a mode and an amount, or no amount for whatever is left.
struct TPlannedPayment {
    int ModeId = 0;
    std::optional<Money> Amount;
};

/// Finishing a sale without an operator (`veskctl sale`, integrations, load tests): the
/// payments are given in advance and the questions answered from them. Nothing is asked of
/// anyone: no lower VAT, no cash tendered, the billing partner only when one was given.
class TPaymentPlan : public ICheckoutPrompts {
public:
    TPaymentPlan(std::vector<TPlannedPayment> payments, std::optional<int> billingPartner);

    /// "MODE[:AMOUNT],MODE[:AMOUNT],..." with amounts in plain decimals ("2:10.00,1");
    /// nullopt for anything else.
    [[nodiscard]] static std::optional<std::vector<TPlannedPayment>> Parse(std::string_view text);

    /// True when the sale asked for more payments than the plan had.
    [[nodiscard]] bool RanOut() const { return ranOut_; }
    [[nodiscard]] const std::vector<std::string>& Messages() const { return messages_; }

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
    std::vector<TPlannedPayment> payments_;
    std::optional<int> billingPartner_;
    std::size_t next_ = 0;
    /// The amount of the partial payment being entered.
    std::optional<Money> pending_;
    bool ranOut_ = false;
    std::vector<std::string> messages_;
};

} // namespace vesk
