#pragma once

#include "documents/TDocPaymentViewDAL.h"
#include "journal/IPosDocuments.h"

namespace vesk {

class TDbConnection;
class TDocManager;

/// The journal's view of the documents: reads through the documents' payment views, locks
/// through the document manager. Both must run on the same connection as the journal.
class TDocManagerPosDocuments final : public IPosDocuments {
public:
    /// Neither is owned.
    TDocManagerPosDocuments(TDbConnection& connection, TDocManager& documents);

    [[nodiscard]] std::optional<TPayDocShares>
    ViewPayDocShares(const TPayDocFilter& filter) override;
    [[nodiscard]] std::unique_ptr<TDataset> ViewByTax(TDateTime from, TDateTime to) override;
    [[nodiscard]] bool Lock(int headerId) override;
    [[nodiscard]] bool LockPayment(int paymentUniq) override;
    [[nodiscard]] bool Lock(const std::vector<int>& headerIds) override;
    [[nodiscard]] bool LockPayments(const std::vector<int>& paymentUniqs) override;

private:
    TDocPaymentViewDAL views_;
    TDocManager& documents_;
};

} // namespace vesk
