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

    /// The stored VAT breakdown of each document with its cash and card payments dated from
    /// `from` to `to`, in the order of `headerIds`; a document without a stored breakdown has
    /// every base 0. None when the read failed.
    [[nodiscard]] std::optional<std::vector<TDocTaxShareRow>>
    ViewDocTaxShares(const std::vector<int>& headerIds, TDateTime from, TDateTime to);

    /// The received, non-zero cash and card payments of sale documents dated from the start
    /// of `from`'s day to the end of `to`'s day, each with its document's totals, ordered by
    /// payment mode and document number; documents of consignment or internal-move types are
    /// left out. None when the read failed.
    [[nodiscard]] std::unique_ptr<TDataset> ViewByTax(TDateTime from, TDateTime to);

private:
    /// The tables and conditions both payment lists read, every value bound.
    [[nodiscard]] static std::string PayDocSource(const TPayDocFilter& filter, TSqlBuilder& sql);

    TDbConnection& connection_;
};

} // namespace vesk
