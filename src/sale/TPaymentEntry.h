#pragma once

#include "data/Money.h"
#include "documents/TPayment.h"
#include "sale/TSalePayment.h"

#include <optional>
#include <vector>

namespace vesk {

class ICheckoutPrompts;

/// The payment loop of finishing a sale: the operator picks a mode and pays the rest (OK) or
/// a part of it, cash tendered gives the change, too little cash asks for the rest, and the
/// loop ends when the total is covered. Cancelling anywhere drops every payment entered.
class TPaymentEntry {
public:
    struct TRules {
        /// The mode the dialog opens on.
        int PreselectedModeId = 0;
        /// No "Prejeta gotovina" question (the server setting `SkipPayments`).
        bool SkipCashTendered = false;
    };

    /// `modes` are the payment modes offered (unpaid and hidden ones already left out).
    TPaymentEntry(ICheckoutPrompts& prompts, std::vector<TPayment> modes, TRules rules);

    /// The payments that cover `total`; nullopt when the operator cancelled.
    [[nodiscard]] std::optional<std::vector<TSalePayment>> Collect(Money total);
    /// The mode of the last payment made with "OK"; 0 when none was.
    [[nodiscard]] int AutoPaymentMode() const { return autoPaymentMode_; }

    /// True when the mode's parameter words include "CASH".
    [[nodiscard]] static bool IsCash(const TSalePayment& payment);
    /// A mode's property text split at commas into trimmed words.
    [[nodiscard]] static std::vector<std::string> ParamWords(const std::string& properties);

private:
    [[nodiscard]] const TPayment* Mode(int id) const;
    /// Asks for the cash tendered and shows the change; true when the payment was cut down to
    /// too little cash.
    bool TakeCash(TSalePayment& payment);

    ICheckoutPrompts& prompts_;
    std::vector<TPayment> modes_;
    TRules rules_;
    int autoPaymentMode_ = 0;
};

} // namespace vesk
