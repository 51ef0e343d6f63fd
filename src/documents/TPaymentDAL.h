#pragma once

#include "documents/TPayment.h"

#include <string>
#include <vector>

namespace vesk {

class TDbConnection;

/// The payment modes (`type_payment`), read once at the first look-up (a save that never asks
/// for them sends no statement for them); look-ups use that list.
class TPaymentDAL {
public:
    explicit TPaymentDAL(TDbConnection* connection);

    [[nodiscard]] const std::vector<TPayment>& Payments() const;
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
    [[nodiscard]] bool Read() const;

    TDbConnection* connection_;
    // Filled by the first look-up; empty when that read failed (tried again next time).
    mutable std::vector<TPayment> payments_;
    mutable bool loaded_ = false;
};

} // namespace vesk
