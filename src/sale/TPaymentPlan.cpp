/*
 * Answers the checkout questions from a payment list fixed in advance, so a sale can be finished
 * with no one at the till. Parse turns the text form into that list. Each ChoosePayment call then
 * takes the next entry, and for an entry with an amount the following Amount call returns it
 * through pending_. Running out of entries answers Cancel and sets RanOut. Every yes/no question
 * is declined, messages are only collected, and the other choices come back empty except the
 * billing partner given at construction.
 */
#include "sale/TPaymentPlan.h"

#include "data/TMoneyFormatter.h"

#include <charconv>
#include <utility>

namespace vesk {

TPaymentPlan::TPaymentPlan(std::vector<TPlannedPayment> payments, std::optional<int> billingPartner)
    : payments_(std::move(payments))
    , billingPartner_(billingPartner) {}

// Example: "2:10.00,1" gives mode 2 for 10.00, then mode 1 with no amount. An empty text, a
// trailing comma ("1,"), a mode that is not a whole positive number, or an amount that does not
// parse all give nullopt.
std::optional<std::vector<TPlannedPayment>> TPaymentPlan::Parse(std::string_view text) {
    std::vector<TPlannedPayment> plan;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view entry = text.substr(0, comma);
        const auto colon = entry.find(':');
        const std::string_view mode = entry.substr(0, colon);
        TPlannedPayment payment;
        const auto [end, error] =
            std::from_chars(mode.data(), mode.data() + mode.size(), payment.ModeId);
        if (mode.empty() || error != std::errc() || end != mode.data() + mode.size()
            || payment.ModeId <= 0)
            return std::nullopt;
        if (colon != std::string_view::npos) {
            payment.Amount = TMoneyFormatter::Parse(entry.substr(colon + 1));
            if (!payment.Amount)
                return std::nullopt;
        }
        plan.push_back(payment);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
        if (text.empty())
            return std::nullopt;
    }
    if (plan.empty())
        return std::nullopt;
    return plan;
}

TPaymentPick TPaymentPlan::ChoosePayment(const std::vector<TPayment>&, int, const std::string&) {
    if (next_ >= payments_.size()) {
        ranOut_ = true;
        return {TPaymentAnswer::Cancel, 0};
    }
    const TPlannedPayment& payment = payments_[next_++];
    pending_ = payment.Amount;
    return {payment.Amount ? TPaymentAnswer::Partial : TPaymentAnswer::Ok, payment.ModeId};
}

std::optional<Money> TPaymentPlan::Amount(const std::string&, const std::string&, Money) {
    // std::exchange empties pending_, so a second Amount question for the same payment gets
    // nullopt.
    return std::exchange(pending_, std::nullopt);
}

bool TPaymentPlan::Confirm(const std::string&) {
    return false;
}

void TPaymentPlan::Message(const std::string& text) {
    messages_.push_back(text);
}

std::optional<int> TPaymentPlan::ChoosePartner(const std::string&, const std::string&) {
    return billingPartner_;
}

std::optional<std::size_t> TPaymentPlan::ChooseOne(const std::string&,
                                                   const std::vector<std::string>&) {
    return std::nullopt;
}

std::optional<std::vector<std::size_t>> TPaymentPlan::ChooseRows(const std::vector<TOrderRow>&) {
    return std::nullopt;
}

void TPaymentPlan::ShowChange(const std::string&) {}

} // namespace vesk
