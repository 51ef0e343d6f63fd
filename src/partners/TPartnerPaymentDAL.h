#pragma once
// The SQL over `payments`, the partner payments (cash, card, transfer) tied to a partner and
// usually to a document. Payment modes are another table (`TPaymentDAL`).

#include "data/Money.h"
#include "documents/TDocPaymentRecord.h"

#include <vector>

namespace vesk {

class TDbConnection;

class TPartnerPaymentDAL {
public:
    /// `connection` is not owned.
    explicit TPartnerPaymentDAL(TDbConnection& connection);

    /// The payments linked to a header, in id order; empty when none or the read failed.
    [[nodiscard]] std::vector<TDocPaymentRecord> LoadForDocument(int headerId);
    /// Stores a new payment under the next free id and sets its `Uniq`; false (logged) when
    /// it could not be written.
    [[nodiscard]] bool Insert(TDocPaymentRecord& payment);
    /// Sum of the payments linked to a header; zero when none or the read failed.
    [[nodiscard]] Money SumForDocument(int headerId);

private:
    TDbConnection& connection_;
};

} // namespace vesk
