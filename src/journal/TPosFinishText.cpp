/*
 * Lays out a close as fixed-width text lines for the trial dialog and the command line. Labelled
 * amounts are padded to 40 columns, followed by a three-column VAT table, the document range and
 * period, and optionally the calculation log. Amounts always show two decimals through AmountText.
 */
#include "journal/TPosFinishText.h"

#include "journal/TPosAmountText.h"

#include <cstdio>

namespace vesk {
namespace {

// Fills the gap so the line is `width` long; when label and value already fill it, one space
// separates them. Example: "Skupaj" (6) and "12.30" (5) get 29 spaces. Sizes are counted in bytes,
// not characters.
std::string Row(const std::string& label, const std::string& value, std::size_t width = 40) {
    const std::size_t used = label.size() + value.size();
    return label + std::string(used < width ? width - used : 1, ' ') + value;
}

// Uses the same "%-12s %14s %14s" layout as the heading built in PosFinishText, so the columns
// line up.
std::string TaxRow(const std::string& rate, Money base, Money tax) {
    char text[96];
    std::snprintf(text, sizeof text, "%-12s %14s %14s", rate.c_str(), AmountText(base, 2).c_str(),
                  AmountText(tax, 2).c_str());
    return text;
}

} // namespace

// %g drops trailing zeros: 22.0 gives "22 %" and 9.5 gives "9.5 %".
std::string TaxRateText(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%g %%", rate);
    return text;
}

std::vector<std::string> PosFinishText(const TPosLog& log, double taxLo, double taxHi,
                                       bool withExplanation) {
    std::vector<std::string> lines;
    lines.push_back(Row("Skupaj", AmountText(log.Total, 2)));
    for (const auto& payment : log.Payments)
        lines.push_back(Row(payment.Description, AmountText(payment.Value, 2)));
    // The cash-out line appears only when something was taken out or put in.
    if (!log.TotalCashOut.IsZero())
        lines.push_back(Row("Izd./Prej.", AmountText(log.TotalCashOut, 2)));
    lines.emplace_back();
    char heading[96];
    std::snprintf(heading, sizeof heading, "%-12s %14s %14s", "Stopnja DDV", "Osnova",
                  "Znesek DDV");
    lines.emplace_back(heading);
    if (!log.BaseNone.IsZero())
        lines.push_back(TaxRow("0 %", log.BaseNone, Money()));
    lines.push_back(TaxRow(TaxRateText(taxLo), log.BaseLo, log.TaxLo));
    lines.push_back(TaxRow(TaxRateText(taxHi), log.BaseHi, log.TaxHi));
    lines.emplace_back();
    lines.push_back("Dok. od: " + log.DocMinUniq + "  " + log.DocMinFursUniq);
    lines.push_back("Do:      " + log.DocMaxUniq + "  " + log.DocMaxFursUniq);
    lines.push_back("Obdobje: " + DateTimeText(log.CloseDateFrom) + " - "
                    + DateTimeText(log.CloseDateTo));
    // The explanation is added only when it is asked for and the close recorded some lines.
    if (withExplanation && !log.CalcLog.empty()) {
        lines.emplace_back();
        lines.emplace_back("Razlaga postopka");
        lines.insert(lines.end(), log.CalcLog.begin(), log.CalcLog.end());
    }
    return lines;
}

} // namespace vesk
