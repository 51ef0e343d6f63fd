/*
 * Connects the till-closing rules to the journal (TPosManager), the table data (TTableManager) and
 * an optional printer (TmodMain). Read takes a one-time snapshot of the application settings and
 * the user into TTillCloseSettings. The services object keeps its own copy and uses its Login and
 * FullName for finishes, events and counter updates. Every printout goes through Print, which
 * layers the per-print report variables over the printer's existing ones and restores them
 * afterwards. Today takes the date from the journal's own clock, so tax rates follow that clock.
 */
#include "sale/TTillCloseServices.h"

#include "config/TAppSettings.h"
#include "data/TTableManager.h"
#include "journal/TPosAmountText.h"
#include "journal/TPosManager.h"
#include "log/Log.h"
#include "printing/TmodMain.h"
#include "users/TUser.h"

namespace vesk {

TTillCloseSettings TTillCloseSettings::Read(const TAppSettings& settings, TTableManager& tables,
                                            const TUser& user) {
    TTillCloseSettings result;
    result.WorkstationId = settings.Session.WorkstationId;
    result.FinishDocTypeId = settings.Session.FinishDocTypeId;
    result.HidePosStatus = settings.Server.HidePosStatus;
    result.CloseDailyForAll = settings.Server.CloseDailyForAll;
    result.FinishAddCents = settings.Server.FinishAddCents;
    result.AutoMaximum = settings.Server.AutoMaximum;
    // The stored value goes through double and is rounded to two decimals with ties to even; for
    // example, 12.125 becomes 12.12.
    result.AutoMaximumValue = Money::FromDouble(
        static_cast<double>(settings.Server.AutoMaximumValue), 2, RoundingMode::TiesToEven);
    result.FinishLogOff = settings.Session.FinishLogOff;
    result.InvertTransaction = settings.Server.InvertTransaction;
    result.Preview = settings.PrintSettings.Preview;
    // The counters are used only when the variable's text is exactly "1"; any other text,
    // including "true", leaves them off.
    result.UsePosCounters = tables.GetVariable("USE_POS_COUNTERS", false) == "1";
    result.Login = user.Username;
    // An empty real name falls back to the username, so FullName is never empty when Username is
    // not.
    result.FullName = user.RealName.empty() ? user.Username : user.RealName;
    result.SeesHiddenStatus = user.GetIsPowerOrAdmin();
    return result;
}

TTillCloseServices::TTillCloseServices(TPosManager& pos, TTableManager& tables, TmodMain* printing,
                                       TTillCloseSettings settings)
    : pos_(pos)
    , tables_(tables)
    , printing_(printing)
    , settings_(std::move(settings)) {}

std::unique_ptr<TDataset> TTillCloseServices::Journal() {
    return pos_.View({}, 0);
}

Money TTillCloseServices::TillStatus() {
    return pos_.GetPosStatus({}, 0);
}

std::unique_ptr<TPosLog> TTillCloseServices::Finish(const TFinishFilter& filter, Money inputCash,
                                                    Money inputCards,
                                                    const std::string& closeForUserName,
                                                    bool test) {
    // The acting user, as login and full name, comes from the snapshot, while the closed-for user
    // is the separate argument.
    return pos_.PerformFinish({settings_.Login, settings_.FullName}, filter, inputCash, inputCards,
                              closeForUserName, test);
}

TPosLog TTillCloseServices::NewPosLog() {
    return pos_.NewPosLog();
}

int TTillCloseServices::Save(TPosLog& row) {
    return pos_.Save(row);
}

std::optional<TPosLog> TTillCloseServices::AutoCashOut(Money maximum, bool wholeUnits) {
    return pos_.AutoCashOut(maximum, wholeUnits);
}

void TTillCloseServices::SendPosEvent() {
    if (!pos_.SendPosEvent(settings_.FullName))
        LogMessage(3, "(PosEvent) The other tills were not told");
}

TDateTime TTillCloseServices::Today() const {
    // The journal's clock, so a pinned clock pins the rates too.
    const TDateTime now = pos_.NewPosLog().EntryDate;
    // The time of day is dropped, so the tax-rate lookups receive a bare date.
    return TDateTime::FromDate(now.Year(), now.Month(), now.Day());
}

bool TTillCloseServices::Print(const TDataset& rows, const std::string& templateName, bool preview,
                               const std::vector<std::pair<std::string, std::string>>& params) {
    // Without a printer, every print helper returns false and logs the template that was skipped.
    if (printing_ == nullptr) {
        LogMessage(3, "(Print) No printing here: " + templateName + " not printed");
        return false;
    }
    // The report variables belong to this print only; the application's stay as they were.
    auto& volatileSource = printing_->Context().Volatile;
    // The previous source is copied into the new one. The new source calls the previous source
    // when it is set and then overlays the parameters, so a parameter with an existing name wins
    // for this print only.
    const auto previous = volatileSource;
    volatileSource = [previous, params] {
        auto values = previous ? previous() : std::map<std::string, std::string>{};
        for (const auto& [name, value] : params)
            values[name] = value;
        return values;
    };
    const bool printed = printing_->PrintReport(rows, templateName, preview);
    // The application's own source is put back once PrintReport has returned.
    volatileSource = previous;
    return printed;
}

bool TTillCloseServices::PrintJournalRow(int id) {
    if (id <= 0)
        return false;
    const auto row = pos_.GetPosLog(id);
    if (!row || row->IsEmpty())
        return false;
    row->First();
    LogMessage(2, "Print ID: " + std::to_string(id));
    // A close takes no cash out; every other row is a movement of cash.
    const bool close = row->AsMoney("VALUE_CASH_OUT").IsZero();
    // Journal rows print without a preview, unlike the explanation and daily-income reports.
    return Print(*row, close ? "PosLogEntry" : "PosLogTransaction", false, {});
}

bool TTillCloseServices::PrintExplanation(const std::vector<std::string>& lines) {
    TDataset rows;
    (void)rows.AddColumn("EVENT", TFieldType::Text);
    for (const auto& line : lines) {
        // Each line becomes one row in the single EVENT column.
        rows.Append();
        (void)rows.SetField("EVENT", line);
    }
    rows.First();
    return Print(rows, "PosFinishLog", true, {});
}

bool TTillCloseServices::PrintDailyIncome(TDateTime day) {
    const auto payments = pos_.DayPayments(day);
    // A day without takings prints nothing: an empty list tells the owner nothing.
    if (!payments || payments->IsEmpty())
        return false;
    payments->First();
    // The day is cut to its date and formatted once, and that text serves as both the start and
    // the end of the report period.
    const std::string date = DateTimeText(TDateTime::FromDate(day.Year(), day.Month(), day.Day()));
    return Print(*payments, "DailyIncome", true,
                 {{"RPT_DATE_START", date},
                  {"RPT_DATE_END", date},
                  {"RPT_TITLE", "Seznam dokumentov"},
                  {"RPT_ID", "RPT-VeskPOS.SeznamDokumentov"}});
}

double TTillCloseServices::TaxLo() {
    return tables_.GetTaxLo(Today());
}

double TTillCloseServices::TaxHi() {
    return tables_.GetTaxHi(Today());
}

std::vector<std::pair<std::string, std::string>> TTillCloseServices::UserNotes() {
    std::vector<std::pair<std::string, std::string>> notes;
    // Notes are loaded sorted by NAME. A failed load yields an empty list rather than an error.
    const auto rows = tables_.Load_2(TAppTableType::ttUserNotes, {}, "NAME", false);
    if (!rows)
        return notes;
    for (std::size_t row = 0; row < rows->RowCount(); ++row) {
        const auto text = [&](const char* name) {
            const auto column = rows->FindColumn(name);
            // A missing column gives an empty text instead of failing the row.
            return column ? rows->At(row, *column).AsText() : std::string();
        };
        notes.emplace_back(text("NAME"), text("CONTENT"));
    }
    return notes;
}

std::optional<std::vector<TCounterSource>> TTillCloseServices::CounterSources() {
    auto rows = pos_.ViewSources({});
    if (!rows)
        return std::nullopt;
    std::vector<TCounterSource> sources;
    // A failed query gives no value, while an empty result gives an empty list, so callers can
    // tell the two apart. The 64-bit IDs and counters are narrowed to int.
    for (rows->First(); !rows->Eof(); rows->Next())
        sources.push_back({static_cast<int>(rows->AsInt64("ID")), rows->AsText("DESCRIPTION"),
                           rows->AsText("PARAMS"), static_cast<int>(rows->AsInt64("COUNTER"))});
    return sources;
}

bool TTillCloseServices::UpdateCounter(int sourceId, int counter) {
    // The update is recorded under the snapshot's login.
    return pos_.UpdateCounter(sourceId, counter, settings_.Login);
}

} // namespace vesk
