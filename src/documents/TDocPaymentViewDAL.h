#pragma once

#include "data/TDataset.h"
#include "documents/TPayDocFilter.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

class TDbConnection;
class TSqlBuilder;

/// What the till's close and its reports read from the documents and their payments:
/// the cash and card payments of open sale documents in a period, the stored VAT breakdown
/// of the documents they pay, and the day's payments by VAT. Reading only.
class TDocPaymentViewDAL {
public:
    explicit TDocPaymentViewDAL(TDbConnection& connection);

    /// Cash ("CASH") and card ("CREDIT_CARD") payments dated in the filter's period of sale
    /// documents (type class "O") that are neither closed (status above 4) nor locked, whose
    /// payment is not locked by an earlier close; oldest first. None when the read failed.
    [[nodiscard]] std::optional<std::vector<TPayDocRow>> ViewPayDoc(const TPayDocFilter& filter);

    /// The same payments summed per payment mode and direction (money paid back counts
    /// negative), by mode; none when the read failed.
    [[nodiscard]] std::optional<std::vector<TPayDocGroup>>
    ViewPayDocGrouped(const TPayDocFilter& filter);

    /// The payments `ViewPayDoc` reads, and the stored VAT breakdown of each document they
    /// pay with the document's cash and card payments dated in the filter's period (whoever
    /// took them, locked or not); a document without a stored breakdown has every base 0.
    /// One statement, so payments and documents are one state of the tables. None when the
    /// read failed.
    [[nodiscard]] std::optional<TPayDocShares> ViewPayDocShares(const TPayDocFilter& filter);

    /// The received, non-zero cash and card payments of sale documents dated from the start
    /// of `from`'s day to the end of `to`'s day, each with its document's totals, ordered by
    /// payment mode and document number; documents of consignment or internal-move types are
    /// left out. None when the read failed.
    [[nodiscard]] std::unique_ptr<TDataset> ViewByTax(TDateTime from, TDateTime to);

private:
    /// The tables and conditions the payment lists read, every value bound.
    [[nodiscard]] static std::string PayDocSource(const TPayDocFilter& filter, TSqlBuilder& sql);
    /// The cash and card payments of open sale documents in the period, whether a close
    /// takes them or not; `joins` are joined after the payment modes.
    [[nodiscard]] static std::string PayDocPeriod(const TPayDocFilter& filter, TSqlBuilder& sql,
                                                  const char* joins);
    /// What a close takes of those: not locked by an earlier close, of the filter's user.
    [[nodiscard]] static std::string TakenCondition(const TPayDocFilter& filter, TSqlBuilder& sql);

    TDbConnection& connection_;
};

} // namespace vesk
