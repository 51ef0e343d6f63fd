#pragma once

#include "data/TDataset.h"
#include "documents/TPayDocFilter.h"

#include <memory>
#include <optional>
#include <vector>

namespace vesk {

/// What the till journal asks of the documents subsystem for a daily close: the payments
/// to close, the VAT breakdown of the documents they pay, and locking what the close
/// covered. Locks run on the journal's connection, inside the close's transaction.
class IPosDocuments {
public:
    virtual ~IPosDocuments() = default;
    /// The payments to close and the documents they pay, from one read; none when the read
    /// failed.
    [[nodiscard]] virtual std::optional<TPayDocShares>
    ViewPayDocShares(const TPayDocFilter& filter) = 0;
    /// The received cash and card payments of sales from the start of `from`'s day to the
    /// end of `to`'s (with `DATE_PAYMENT`, `PAYMENT` and `PAYMENT_VALUE`); null when the
    /// read failed.
    [[nodiscard]] virtual std::unique_ptr<TDataset> ViewByTax(TDateTime from, TDateTime to) = 0;
    [[nodiscard]] virtual bool Lock(int headerId) = 0;
    [[nodiscard]] virtual bool LockPayment(int paymentUniq) = 0;
    /// Every one of them; one at a time unless the documents can do better.
    [[nodiscard]] virtual bool Lock(const std::vector<int>& headerIds) {
        for (const int id : headerIds)
            if (!Lock(id))
                return false;
        return true;
    }
    [[nodiscard]] virtual bool LockPayments(const std::vector<int>& paymentUniqs) {
        for (const int uniq : paymentUniqs)
            if (!LockPayment(uniq))
                return false;
        return true;
    }
};

} // namespace vesk
