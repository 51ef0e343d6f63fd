#pragma once

#include "documents/TPayment.h"

#include <string>
#include <vector>

namespace vesk {

class TDbConnection;

/// The payment modes (`type_payment`), read once at creation; look-ups use that list.
class TPaymentDAL {
public:
    explicit TPaymentDAL(TDbConnection* connection);

    [[nodiscard]] const std::vector<TPayment>& Payments() const { return payments_; }
    /// Id of the first mode whose property text contains the token; 0 when none.
    [[nodiscard]] int GetPaymentModeId(const std::string& token) const;
    /// The mode's property text split at commas; empty for an unknown id.
    [[nodiscard]] std::vector<std::string> GetPaymentModeParams(int modeId) const;
    /// The cached modes in cache order, leaving out unpaid ("UNPAYED") and bank transfer
    /// ("TRR") modes when asked.
    [[nodiscard]] std::vector<TPayment> View(bool hideUnpaid, bool hideBankTransfer) const;
    [[nodiscard]] bool Delete(int modeId);
    /// Reads the list again.
    [[nodiscard]] bool Refresh();

private:
    TDbConnection* connection_;
    std::vector<TPayment> payments_;
};

} // namespace vesk
