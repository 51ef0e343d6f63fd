/*
 * Produces the owner's report of the closes over a range of days. It validates --from and --to as
 * calendar days with from not after to, opens the database, and builds the app root up to the till
 * managers. It then asks the till manager for the report over that range and formats it with the
 * VAT rates in force on the last day. Without --pdf the text lines go to Out; with --pdf the same
 * lines and a bar chart of takings per hour and payment mode are written to one PDF file, and its
 * path is printed.
 */
#include "veskctl/commands/TCloseReportCommand.h"

#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "journal/TCloseReport.h"
#include "journal/TPosManager.h"
#include "printing/qt/TChartPdf.h"
#include "printing/qt/TQtHeadless.h"
#include "veskctl/commands/TCommandRoot.h"
#include "veskctl/commands/TServerOptions.h"

#include <charconv>
#include <optional>
#include <ostream>

namespace vesk::admin {
namespace {

/// "YYYY-MM-DD" as a date; none for anything else or a day the month lacks.
std::optional<TDateTime> ParseDay(const std::string& text) {
    // Only the exact "YYYY-MM-DD" shape passes; a 9-character text such as one with a one-digit
    // month is refused here.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto part = [&text](std::size_t start, std::size_t length) -> std::optional<int> {
        int value = 0;
        const char* first = text.data() + start;
        // Each field must fill its whole fixed slice, so a space or letter inside it fails the
        // parse.
        const auto [end, error] = std::from_chars(first, first + length, value);
        if (error != std::errc() || end != first + length)
            return std::nullopt;
        return value;
    };
    const auto year = part(0, 4);
    const auto month = part(5, 2);
    const auto day = part(8, 2);
    // The day is checked against the real month length, e.g. month 02 with day 30 fails because
    // DaysInMonth returns at most 29.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1
        || *day > TDateTime::DaysInMonth(*year, *month))
        return std::nullopt;
    return TDateTime::FromDate(*year, *month, *day);
}

// The chart has 24 hour categories "0" to "23" and one bar series per payment mode, with money
// converted to double for drawing.
TChartDocument ChartOf(const TCloseReport& report, std::vector<std::string> lines) {
    TChartDocument chart;
    chart.Title = "Dnevni inkaso " + report.From.ToDateText() + " - " + report.To.ToDateText();
    chart.Lines = std::move(lines);
    chart.ChartTitle = "Prejeto po urah in načinu plačila";
    for (int hour = 0; hour < 24; ++hour)
        chart.Categories.push_back(std::to_string(hour));
    for (const auto& mode : report.Modes) {
        TBarSeries series;
        series.Name = mode.Name;
        for (const Money value : mode.ByHour)
            series.Values.push_back(value.ToDouble());
        chart.Series.push_back(std::move(series));
    }
    return chart;
}

} // namespace

std::set<std::string> TCloseReportCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert({"database", "operator", "from", "to", "pdf"});
    return names;
}

int TCloseReportCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    const auto from = ParseDay(args.Option("from").value_or(""));
    const auto to = ParseDay(args.Option("to").value_or(""));
    const auto pdf = args.Option("pdf");
    // The check lets through a range of one day (from equal to to); a --pdf given with an empty
    // value counts as wrong usage.
    if (!from || !to || *to < *from || !args.Positional().empty() || (pdf && pdf->empty())) {
        *context.Err << "usage: veskctl " << Usage() << "\n";
        return 2;
    }
    int exitCode = 0;
    const auto connection = TServerOptions::OpenDatabase(args, context, "close report", exitCode);
    if (!connection)
        return exitCode;
    TCommandRoot command(*connection, args.Option("operator").value_or("veskctl"),
                         TAppRoot::TUpTo::Pos);
    if (!command.Ok()) {
        *context.Err << "veskctl close report: the managers could not be made\n";
        return 1;
    }
    TTableManager& tables = *command.Root().Tables();
    // An empty result means the closes could not be read, which is reported as failure (1).
    const auto report = command.Root().Pos()->CloseReport(*from, *to);
    if (!report) {
        *context.Err << "veskctl close report: the closes could not be read\n";
        return 1;
    }
    // The VAT rates are taken as of the `to` day for the whole range.
    const auto lines = CloseReportText(*report, tables.GetTaxLo(*to), tables.GetTaxHi(*to));
    if (!pdf) {
        for (const auto& line : lines)
            *context.Out << line << "\n";
        return 0;
    }
    // The headless Qt application is set up before any PDF drawing begins.
    TQtHeadless::EnsureApplication();
    if (!WriteChartPdf(ChartOf(*report, lines), *pdf)) {
        *context.Err << "veskctl close report: " << *pdf << " could not be written\n";
        return 1;
    }
    *context.Out << *pdf << "\n";
    return 0;
}

} // namespace vesk::admin
