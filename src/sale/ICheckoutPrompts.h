#pragma once

#include "data/Money.h"
#include "documents/TPayment.h"

#include <optional>
#include <string>
#include <vector>

namespace vesk {

/// How the operator left the payment-mode dialog.
enum class TPaymentAnswer {
    Ok,      ///< "OK, izpiši": the rest is paid with the chosen mode
    Partial, ///< "Delno plačilo": an amount with the chosen mode, then more
    Cancel,  ///< "Opusti"
};

struct TPaymentPick {
    TPaymentAnswer Answer = TPaymentAnswer::Cancel;
    int ModeId = 0;
};

/// The questions finishing a sale puts to the operator. The till answers with its dialogs,
/// tests and `veskctl sale` from a script.
class ICheckoutPrompts {
public:
    virtual ~ICheckoutPrompts() = default;

    /// The payment-mode dialog opened on `preselectedId`, its label showing `remaining`.
    [[nodiscard]] virtual TPaymentPick ChoosePayment(const std::vector<TPayment>& modes,
                                                     int preselectedId,
                                                     const std::string& remaining) = 0;
    /// An amount with two decimals in the till's currency; nullopt when cancelled.
    [[nodiscard]] virtual std::optional<Money> Amount(const std::string& title,
                                                      const std::string& subtitle,
                                                      Money start) = 0;
    [[nodiscard]] virtual bool Confirm(const std::string& text) = 0;
    virtual void Message(const std::string& text) = 0;
    /// A partner of the group; nullopt when cancelled.
    [[nodiscard]] virtual std::optional<int> ChoosePartner(const std::string& title,
                                                           int partnerGroup) = 0;
    /// The change to give back, shown beside the total (negative when the customer gave
    /// more than the payment).
    virtual void ShowChange(const std::string& change) = 0;
};

} // namespace vesk
