/*
 * Keeps the rows of type_payment in a cached list that Payments() fills on first use; every
 * look-up and view reads that list, Refresh() reads it again, and Delete() removes a database row
 * without touching the cache. A failed read leaves the list as it was and the loaded flag unset,
 * so the next look-up tries again.
 */
#include "documents/TPaymentDAL.h"

#include "data/ExecQuery.h"

#include <algorithm>

namespace vesk {

TPaymentDAL::TPaymentDAL(TDbConnection* connection)
    : connection_(connection) {}

bool TPaymentDAL::Refresh() {
    return Read();
}

bool TPaymentDAL::Read() const {
    auto query = NewQuery("Payments", connection_,
                          "SELECT ID, DESCRIPTION, PARAMS FROM type_payment ORDER BY ID");
    if (!ExecQueryParam(query.get())) {
        return false;
    }
    // The list is cleared only after the statement succeeds, so a failed read keeps the previous
    // rows; new rows come in ID order.
    payments_.clear();
    for (query->First(); !query->Eof(); query->Next()) {
        payments_.emplace_back(static_cast<int>(query->AsInt64("ID")), query->AsText("DESCRIPTION"),
                               query->AsText("PARAMS"));
    }
    loaded_ = true;
    return true;
}

const std::vector<TPayment>& TPaymentDAL::Payments() const {
    // The result of the read is ignored, so after a failure the caller gets the old or empty list.
    if (!loaded_)
        (void)Read();
    return payments_;
}

int TPaymentDAL::GetPaymentModeId(const std::string& token) const {
    const auto& payments = Payments();
    const auto found = std::find_if(payments.begin(), payments.end(), [&](const TPayment& p) {
        // Substring match on the whole property text, so the first mode in ID order whose text
        // contains the token wins.
        return p.Properties.find(token) != std::string::npos;
    });
    return found == payments.end() ? 0 : found->Id;
}

std::vector<std::string> TPaymentDAL::GetPaymentModeParams(int modeId) const {
    std::vector<std::string> params;
    for (const auto& payment : Payments()) {
        if (payment.Id != modeId) {
            continue;
        }
        std::size_t start = 0;
        // Empty property text gives no entries, and pieces are not trimmed: "CASH, TRR" gives
        // "CASH" and " TRR". With no comma left, substr takes the rest.
        while (!payment.Properties.empty()) {
            const auto comma = payment.Properties.find(',', start);
            params.push_back(payment.Properties.substr(start, comma - start));
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        break;
    }
    return params;
}

std::vector<TPayment> TPaymentDAL::View(bool hideUnpaid, bool hideBankTransfer) const {
    std::vector<TPayment> rows;
    for (const auto& payment : Payments()) {
        if (hideUnpaid && payment.Properties.find("UNPAYED") != std::string::npos) {
            continue;
        }
        if (hideBankTransfer && payment.Properties.find("TRR") != std::string::npos) {
            continue;
        }
        rows.push_back(payment);
    }
    return rows;
}

bool TPaymentDAL::Delete(int modeId) {
    auto query = NewQuery("DeletePayment", connection_, "DELETE FROM type_payment WHERE ID = :ID");
    query->SetParam("ID", modeId);
    return ExecQueryParam(query.get());
}

} // namespace vesk
