/*
 * Lays out a day-range close report as fixed-width text lines: the period and number of closes,
 * four money totals, a VAT table with rows for zero, low and high rates plus a total, then one
 * line per payment mode.
 */
#include "journal/TCloseReport.h"

#include "journal/TPosAmountText.h"
#include "journal/TPosFinishText.h"

#include <cstdio>

namespace vesk {
namespace {

// The label is left-aligned in 32 columns and the amount right-aligned in 14 with two decimals;
// anything past 127 characters is cut off.
std::string Row(const std::string& label, Money value) {
    char text[128];
    std::snprintf(text, sizeof text, "%-32s %14s", label.c_str(), AmountText(value, 2).c_str());
    return text;
}

// The last column is base plus tax: a base of 100.00 with tax of 22.00 shows 122.00.
std::string TaxRow(const std::string& rate, Money base, Money tax) {
    char text[128];
    std::snprintf(text, sizeof text, "%-12s %14s %14s %14s", rate.c_str(),
                  AmountText(base, 2).c_str(), AmountText(tax, 2).c_str(),
                  AmountText(base + tax, 2).c_str());
    return text;
}

} // namespace

std::vector<std::string> CloseReportText(const TCloseReport& report, double taxLo, double taxHi) {
    std::vector<std::string> lines;
    lines.push_back("Obdobje: " + report.From.ToDateText() + " - " + report.To.ToDateText());
    lines.push_back("Zaključkov: " + std::to_string(report.Closes));
    lines.emplace_back();
    lines.push_back(Row("Skupaj", report.Total));
    lines.push_back(Row("Gotovina", report.Cash));
    lines.push_back(Row("Kartice", report.Cards));
    lines.push_back(Row("Izd./Prej.", report.CashOut));
    lines.emplace_back();
    char heading[128];
    std::snprintf(heading, sizeof heading, "%-12s %14s %14s %14s", "Stopnja DDV", "Osnova",
                  "Znesek DDV", "Skupaj");
    lines.emplace_back(heading);
    // The zero-rate row has no tax, so it gets an empty Money.
    lines.push_back(TaxRow("0 %", report.BaseNone, Money()));
    lines.push_back(TaxRow(TaxRateText(taxLo), report.BaseLo, report.TaxLo));
    lines.push_back(TaxRow(TaxRateText(taxHi), report.BaseHi, report.TaxHi));
    // The total row adds all three bases but only the two taxes.
    lines.push_back(TaxRow("Skupaj", report.BaseNone + report.BaseLo + report.BaseHi,
                           report.TaxLo + report.TaxHi));
    lines.emplace_back();
    lines.emplace_back("Prejeto po načinu plačila");
    for (const auto& mode : report.Modes)
        lines.push_back(Row(mode.Name, mode.Total));
    return lines;
}

} // namespace vesk
