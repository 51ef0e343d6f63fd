/*
 * Collects the payments for a sale total. The operator picks payment modes, each paying either the
 * whole remainder or a typed amount, until the remainder is covered or an answer ends the loop.
 * Cash paid in full asks for the tendered amount and shows the change. Too little tendered turns
 * it into a part payment, and the loop asks again for the rest.
 */
#include "sale/TPaymentEntry.h"

#include "data/RoundingMode.h"
#include "log/Log.h"
#include "sale/ICheckoutPrompts.h"
#include "sale/TCustomerDisplay.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace vesk {
namespace {

Money Cents(Money amount) {
    // Amounts compare and are stored at cents with ties to even: 0.125 becomes 0.12, 0.135 becomes
    // 0.14.
    return amount.Round(2, RoundingMode::TiesToEven);
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

TPaymentEntry::TPaymentEntry(ICheckoutPrompts& prompts, std::vector<TPayment> modes, TRules rules)
    : prompts_(prompts)
    , modes_(std::move(modes))
    , rules_(rules) {}

// Comma-separated words with blanks and tabs trimmed and empty words dropped: " CASH, ,CARD" gives
// CASH and CARD.
std::vector<std::string> TPaymentEntry::ParamWords(const std::string& properties) {
    std::vector<std::string> words;
    std::string_view rest = properties;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const auto word = Trimmed(rest.substr(0, comma));
        if (!word.empty())
            words.emplace_back(word);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return words;
}

bool TPaymentEntry::IsCash(const TSalePayment& payment) {
    return std::ranges::find(payment.Params, "CASH") != payment.Params.end();
}

const TPayment* TPaymentEntry::Mode(int id) const {
    const auto found = std::ranges::find(modes_, id, &TPayment::Id);
    return found == modes_.end() ? nullptr : &*found;
}

std::optional<std::vector<TSalePayment>> TPaymentEntry::Collect(Money total) {
    // An unknown preselected mode is only logged and is still offered as the preselection.
    if (Mode(rules_.PreselectedModeId) == nullptr)
        LogMessage(TLogLevel::Warning, "Selected payment mode ID not in codelist: "
                                           + std::to_string(rules_.PreselectedModeId));
    std::vector<TSalePayment> payments;
    Money paid;
    for (;;) {
        const Money remaining = total - paid;
        TPaymentPick pick{TPaymentAnswer::Ok, rules_.PreselectedModeId};
        // With no modes the preselected id is taken as an Ok answer, with one mode that mode is,
        // and only with two or more is the operator asked.
        if (modes_.size() == 1)
            pick.ModeId = modes_.front().Id;
        else if (modes_.size() >= 2)
            pick = prompts_.ChoosePayment(modes_, rules_.PreselectedModeId,
                                          "Ostane za plačilo: "
                                              + TCustomerDisplay::FormatMoney(remaining));
        if (pick.Answer == TPaymentAnswer::Cancel)
            return std::nullopt;

        TSalePayment payment;
        payment.ModeId = pick.ModeId;
        if (const TPayment* mode = Mode(pick.ModeId)) {
            payment.ModeDescription = mode->Description;
            payment.Params = ParamWords(mode->Properties);
        }
        // Ok pays the whole remainder and records the mode as the automatic one; any other answer
        // asks for the amount, and cancelling that prompt drops every payment so far.
        if (pick.Answer == TPaymentAnswer::Ok) {
            payment.Value = remaining;
            autoPaymentMode_ = pick.ModeId;
        } else {
            const auto amount = prompts_.Amount(
                "Vpiši znesek", "Način plačila: " + payment.ModeDescription, remaining);
            if (!amount)
                return std::nullopt;
            payment.Value = *amount;
        }
        payment.Value = Cents(payment.Value);

        TPaymentAnswer answer = pick.Answer;
        // A cash Ok with too little tendered becomes a part payment, so the loop continues with
        // the rest.
        if (answer == TPaymentAnswer::Ok && !rules_.SkipCashTendered && IsCash(payment)
            && TakeCash(payment))
            answer = TPaymentAnswer::Partial;

        paid += payment.Value;
        payments.push_back(std::move(payment));
        // Example: a total of 10.00, a cash Ok and 6.00 tendered pay 6.00, and the next round
        // offers 4.00.
        if (answer == TPaymentAnswer::Ok || Cents(paid) >= Cents(total))
            return payments;
    }
}

bool TPaymentEntry::TakeCash(TSalePayment& payment) {
    const auto received = prompts_.Amount("Prejeta gotovina",
                                          "Vnesi znesek, ki ti ga je dala stranka", payment.Value);
    if (!received)
        return false;
    // The shown change is value minus received, so handing 20.00 for 10.00 shows -10.00 formatted.
    prompts_.ShowChange(TCustomerDisplay::FormatMoney(payment.Value - *received));
    // Enough tendered: the payment keeps its value and the Ok answer stands.
    if (Cents(*received) >= Cents(payment.Value))
        return false;
    payment.Value = Cents(*received);
    prompts_.Message("Prenizek znesek!");
    return true;
}

} // namespace vesk
