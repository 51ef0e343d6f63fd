#pragma once

#include "data/Money.h"
#include "documents/TPayment.h"

#include <cstddef>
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

/// A row of an order as the tick list shows it.
struct TOrderRow {
    std::string Name;
    double Qty = 0;
    Money Amount;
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
                                                      const std::string& subtitle, Money start) = 0;
    [[nodiscard]] virtual bool Confirm(const std::string& text) = 0;
    virtual void Message(const std::string& text) = 0;
    /// A partner of the partner type code `partnerGroup` (any type when empty); nullopt when
    /// cancelled.
    [[nodiscard]] virtual std::optional<int> ChoosePartner(const std::string& title,
                                                           const std::string& partnerGroup) = 0;
    /// One entry of a list (a document type); nullopt when cancelled.
    [[nodiscard]] virtual std::optional<std::size_t>
    ChooseOne(const std::string& title, const std::vector<std::string>& entries) = 0;
    /// The ticked rows of a list (the rows of an order being paid); nullopt when cancelled.
    [[nodiscard]] virtual std::optional<std::vector<std::size_t>>
    ChooseRows(const std::vector<TOrderRow>& rows) = 0;
    /// The change to give back, shown beside the total (negative when the customer gave
    /// more than the payment).
    virtual void ShowChange(const std::string& change) = 0;
};

} // namespace vesk
