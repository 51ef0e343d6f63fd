#pragma once

#include "journal/TPosLog.h"

#include <string>
#include <vector>

namespace vesk {

/// The figures of a close as the trial dialog shows them and the command line prints them:
/// the total and the breakdown by payment mode, the VAT table (0 % only when it has a base),
/// the range of documents and, with `withExplanation`, the explanation line by line.
/// `taxLo` and `taxHi` are the rates valid today.
[[nodiscard]] std::vector<std::string> PosFinishText(const TPosLog& log, double taxLo, double taxHi,
                                                     bool withExplanation);

/// A VAT rate as the till writes it: "%g %".
[[nodiscard]] std::string TaxRateText(double rate);

} // namespace vesk
