#include "journal/TPosManager.h"

#include "config/IVariableStore.h"
#include "data/QueryValues.h"
#include "data/TTransaction.h"
#include "journal/IPosDocuments.h"
#include "journal/IPosEventSender.h"
#include "journal/TPosAmountText.h"
#include "log/Log.h"
#include "platform/IClock.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <utility>

namespace vesk {
namespace {

/// The first close of a till covers the two weeks before it.
constexpr int kFirstCloseDays = 14;

/// A document counts as fully paid when less than a cent is missing.
constexpr Money kPaidTolerance = Money(0, 100);

/// Releases the close lock however the close ends.
class TCloseLockGuard {
public:
    explicit TCloseLockGuard(TPosDAL* dal)
        : dal_(dal) {}
    ~TCloseLockGuard() {
        if (dal_ != nullptr)
            dal_->ReleaseCloseLock();
    }
    TCloseLockGuard(const TCloseLockGuard&) = delete;
    TCloseLockGuard& operator=(const TCloseLockGuard&) = delete;

private:
    TPosDAL* dal_;
};

/// `text` padded with blanks on the right to `width`, or its first `width` characters.
std::string PadRight(const std::string& text, std::size_t width) {
    if (text.size() >= width)
        return text.substr(0, width);
    return text + std::string(width - text.size(), ' ');
}

/// `text` padded with blanks on the left to `width`, or its last `width` characters.
std::string PadLeft(const std::string& text, std::size_t width) {
    if (text.size() >= width)
        return text.substr(text.size() - width);
    return std::string(width - text.size(), ' ') + text;
}

/// One payment of the close as the explanation lists it.
std::string CalcLogLine(const TPayDocRow& row) {
    return PadRight(row.DocUniq, 15) + PadLeft(AmountText(row.Value, 2), 8) + " "
           + PadLeft(row.Params, 11);
}

struct TModeGroup {
    int PaymentMode = 0;
    bool Outgoing = false;
    std::string Params;
    std::string Name;
    Money Value;
};

/// The payments summed per payment mode and direction, by mode id, received before paid
/// out: the same rows the detailed pass read, so both passes see one state of the tables.
std::vector<TModeGroup> GroupByMode(const std::vector<TPayDocRow>& rows) {
    std::map<std::pair<int, bool>, TModeGroup> groups;
    for (const auto& row : rows) {
        auto& group = groups[{row.PaymentMode, row.Outgoing}];
        group.PaymentMode = row.PaymentMode;
        group.Outgoing = row.Outgoing;
        group.Params = row.Params;
        group.Name = row.PaymentModeName;
        group.Value += row.Value;
    }
    std::vector<TModeGroup> result;
    result.reserve(groups.size());
    for (auto& entry : groups)
        result.push_back(std::move(entry.second));
    return result;
}

} // namespace

TPosManager::TPosManager(TDbConnection& connection, IVariableStore& variables,
                         IPosDocuments& documents, IPosEventSender* events, const IClock& clock)
    : connection_(connection)
    , variables_(variables)
    , documents_(documents)
    , events_(events)
    , clock_(clock)
    , dal_(connection) {}

TDateTime TPosManager::Now() const {
    return TDateTime::FromLocalSeconds(clock_.Now());
}

TPosLog TPosManager::NewPosLog() const {
    TPosLog row;
    row.EntryDate = Now();
    return row;
}

TPosLog TPosManager::Load(int posDailyId) {
    if (auto row = dal_.Load(posDailyId))
        return std::move(*row);
    return NewPosLog();
}

int TPosManager::Save(TPosLog& row) {
    if (row.BookType.empty()) {
        row.BookType = row.TotalCashOut.IsPositive() ? "BI" : "BP";
        row.BookId = 0;
    }
    // Journal rows are only ever added: every save is a new row under a new id.
    row.Id = 0;
    std::string error;
    const int id = dal_.Insert(row, error);
    if (id == 0) {
        row.Id = 0;
        row.FinishError = "(SaveToPosLog) Error: " + error;
        LogMessage(4, row.FinishError);
    }
    return id;
}

Money TPosManager::GetPosStatus(const std::string& user, int workstationId,
                                std::optional<TDateTime> before) {
    const bool wholeTotal = !variables_.GetVariable("POS_DAILYCLOSE", false).empty();
    return dal_.SumStatus(wholeTotal, user, before, workstationId).value_or(Money());
}

TDateTime TPosManager::GetLastClosingDate(const std::string& user, int workstationId) {
    const bool forAll = variables_.GetVariable("DAILY_CLOSE_FOR_ALL", false) == "1";
    const auto last = dal_.LastCloseDate(forAll ? std::string() : user, workstationId);
    if (last && !last->IsZero())
        return *last;
    return TDateTime::FromLocalSeconds(clock_.Now() - std::chrono::days{kFirstCloseDays});
}

std::unique_ptr<TPosLog>
TPosManager::PerformFinish(const TPosUser& user, const TFinishFilter& filter, Money inputCash,
                           Money inputCards, const std::string& closeForUserName, bool test) {
    auto log = std::make_unique<TPosLog>(NewPosLog());
    log->Notes = "Plačilne kartice";
    log->UserName = user.Login;
    log->WorkStationId = filter.WorkstationId;
    log->InputCash = inputCash;
    log->InputCards = inputCards;

    // A real close holds the lock from reading the payments to committing their locks, so
    // a till closing at the same moment waits and then no longer sees them.
    if (!test && !dal_.AcquireCloseLock()) {
        log->FinishError = "Another till is closing; try again.";
        LogMessage(4, log->FinishError);
        return log;
    }
    TCloseLockGuard release(test ? nullptr : &dal_);

    log->CloseDateFrom = GetLastClosingDate(closeForUserName, filter.WorkstationId);
    log->CloseDateTo = Now();
    LogMessage(2, "Closing from date: " + DateTimeText(log->CloseDateFrom));
    LogMessage(1, "Processing date interval " + DateTimeText(log->CloseDateFrom) + " to "
                      + DateTimeText(log->CloseDateTo));

    std::vector<int> fullyPaid;
    std::vector<int> payments;
    if (!Collect(*log, filter, closeForUserName.empty() ? std::string() : user.Login, fullyPaid,
                 payments)) {
        log->FinishError = "The payments of the close could not be read.";
        LogMessage(4, log->FinishError);
        return log;
    }
    if ((log->TotalCash + log->TotalCards).IsZero())
        return log;

    log->EntryDate = Now();
    log->Total = log->TotalCash + log->TotalCards;
    log->Notes = "Dnevni inkaso";
    log->UserName = user.Login;
    if (test)
        return log;
    if (!Commit(*log, fullyPaid, payments))
        return log;
    if (events_ != nullptr && !events_->SendPosEvent(user.FullName))
        LogMessage(3, "The close was not announced to the other tills");
    return log;
}

bool TPosManager::Collect(TPosLog& log, const TFinishFilter& filter, const std::string& closeOwner,
                          std::vector<int>& fullyPaid, std::vector<int>& payments) {
    TPayDocFilter payFilter;
    payFilter.From = log.CloseDateFrom;
    payFilter.To = log.CloseDateTo;
    payFilter.DocTypeId = filter.DocTypeId;
    payFilter.UserOwner = closeOwner;
    const auto read = documents_.ViewPayDocShares(payFilter);
    if (!read)
        return false;
    const auto& rows = read->Payments;

    std::set<int> seenPaid;
    for (const auto& row : rows) {
        if (row.SumPayed >= row.SumRetailTax - kPaidTolerance
            && seenPaid.insert(row.HeaderId).second)
            fullyPaid.push_back(row.HeaderId);
        payments.push_back(row.PaymentUniq);
        log.CalcLog.push_back(CalcLogLine(row));
    }

    const auto groups = GroupByMode(rows);
    LogMessage(1, "Processing " + std::to_string(groups.size()) + " payment modes.");
    for (const auto& group : groups) {
        LogMessage(1, "Processing payment mode ID: " + std::to_string(group.PaymentMode));
        if (group.Params == "CASH") {
            (group.Outgoing ? log.TotalCashOut : log.TotalCash) += group.Value;
            log.Payments.push_back({group.PaymentMode, "Gotovina", log.TotalCash});
        } else if (group.Params == "CREDIT_CARD") {
            (group.Outgoing ? log.TotalCashOut : log.TotalCards) += group.Value;
            std::string description = "Plačilne kartice";
            if (!group.Name.empty())
                description += " (" + group.Name + ")";
            log.Payments.push_back({group.PaymentMode, std::move(description), group.Value});
        }
    }
    log.Total = log.TotalCash + log.TotalCards;

    // The documents in the order the payments first named them, each once.
    for (const auto& document : read->Documents) {
        if (log.DocMinId == 0 || document.HeaderId < log.DocMinId) {
            log.DocMinId = document.HeaderId;
            log.DocMinUniq = document.DocUniq;
            log.DocMinFursUniq = document.FursId;
        }
        if (document.HeaderId > log.DocMaxId) {
            log.DocMaxId = document.HeaderId;
            log.DocMaxUniq = document.DocUniq;
            log.DocMaxFursUniq = document.FursId;
        }
        // A document of total 0 counts in full; otherwise by the part paid in the period.
        const bool whole = document.SumRetailTax.IsZero();
        const auto share = [&](Money value) {
            return whole ? value : ScaleBy(value, document.PaidInPeriod, document.SumRetailTax);
        };
        const Money baseLo = share(document.BaseLo);
        const Money taxLo = share(document.TaxLo);
        const Money baseHi = share(document.BaseHi);
        const Money taxHi = share(document.TaxHi);
        log.BaseLo += baseLo;
        log.TaxLo += taxLo;
        log.BaseHi += baseHi;
        log.TaxHi += taxHi;
        log.BaseNone += document.BaseNone;
        // Two lines per document: on a busy day formatting them costs more than the arithmetic,
        // so only when somebody reads them.
        if (!LogEnabled(TLogLevel::Info))
            continue;
        LogMessage(2, document.DocUniq + ": Doc.BaseLo=" + GeneralText(baseLo) + ", Doc.TaxLo="
                          + GeneralText(taxLo) + ", Doc.TaxBaseHi=" + GeneralText(baseHi)
                          + ", Doc.TaxHi=" + GeneralText(taxHi));
        LogMessage(2, document.DocUniq + ": TotalTaxBaseLo=" + GeneralText(log.BaseLo)
                          + ", TotalTaxLo=" + GeneralText(log.TaxLo) + ", TotalTaxBaseHi="
                          + GeneralText(log.BaseHi) + ", TotalTaxHi=" + GeneralText(log.TaxHi));
    }
    return true;
}

bool TPosManager::Commit(TPosLog& log, const std::vector<int>& fullyPaid,
                         const std::vector<int>& payments) {
    TTransaction transaction(connection_);
    if (!transaction.Active()) {
        log.FinishError = "(SaveToPosLog) Error: no transaction could begin";
        LogMessage(4, log.FinishError);
        return false;
    }
    if (Save(log) == 0)
        return false;
    // A statement per few hundred rows, not one per row: a busy day locks hundreds.
    if (!documents_.Lock(fullyPaid))
        log.FinishError = "The documents of the close could not be locked";
    else if (!documents_.LockPayments(payments))
        log.FinishError = "The payments of the close could not be locked";
    if (log.FinishError.empty() && !transaction.Commit())
        log.FinishError = "The close could not be committed";
    if (!log.FinishError.empty()) {
        // Nothing of the close stays: the row, the document and payment locks go together.
        transaction.Rollback();
        LogMessage(4, log.FinishError);
        log.Id = 0;
        return false;
    }
    return true;
}

std::optional<TPosLog> TPosManager::AutoCashOut(Money maximum, bool wholeUnits) {
    Money cashOut = GetPosStatus({}, 0) - maximum;
    if (wholeUnits)
        cashOut = Money(cashOut.Raw() / Money::kScale);
    // A till already at its maximum books nothing: an empty movement explains nothing.
    if (cashOut.IsZero())
        return std::nullopt;
    TPosLog row = NewPosLog();
    row.TotalCashOut = cashOut;
    row.Notes = "Nast. blag. na " + GeneralText(maximum);
    (void)Save(row);
    return row;
}

std::optional<TCloseReport> TPosManager::CloseReport(TDateTime from, TDateTime to) {
    TCloseReport report;
    report.From = TDateTime::FromDate(from.Year(), from.Month(), from.Day());
    report.To = TDateTime::FromDate(to.Year(), to.Month(), to.Day(), 23, 59, 59);
    if (!dal_.SumCloses(report.From, report.To, report))
        return std::nullopt;
    auto takings = documents_.ViewByTax(report.From, report.To);
    if (!takings)
        return std::nullopt;
    std::map<std::string, TCloseReportMode> modes;
    for (takings->First(); !takings->Eof(); takings->Next()) {
        const std::string name = takings->AsText("PAYMENT");
        auto& mode = modes[name];
        mode.Name = name;
        const Money value = ParseMoneyText(takings->AsText("PAYMENT_VALUE")).value_or(Money());
        mode.Total += value;
        const auto hour = takings->AsInt64("PAYMENT_HOUR");
        if (hour >= 0 && hour < 24)
            mode.ByHour[static_cast<std::size_t>(hour)] += value;
    }
    for (auto& entry : modes)
        report.Modes.push_back(std::move(entry.second));
    return report;
}

bool TPosManager::SendPosEvent(const std::string& userRealName) {
    return events_ != nullptr && events_->SendPosEvent(userRealName);
}

std::unique_ptr<TDataset> TPosManager::DayPayments(TDateTime day) {
    return documents_.ViewByTax(day, day);
}

Money TPosManager::ManualCashOut(Money amount, bool invert) {
    return invert ? -amount : amount;
}

bool TPosManager::UpdateCounter(int sourceId, int counter, const std::string& user) {
    return dal_.UpdateCounter(sourceId, counter, user, Now());
}

} // namespace vesk
