/*
 * Implements the till-closing rules against the ITillCloseServices and ITillClosePrompts
 * interfaces, so no screen is needed. CloseDay runs a trial finish, lets the operator confirm, and
 * then runs the real finish with the same filter and amounts. After that it prints, then handles
 * either an automatic cash-out or a target prompt, and finally sends the event. Cash movements and
 * the till target build a new journal row and pass it through StoreAndPrint. Counter readings are
 * all validated before any of them is stored.
 */
#include "sale/TTillClose.h"

#include "journal/TCounterRules.h"
#include "journal/TPosAmountText.h"
#include "journal/TPosManager.h"
#include "log/Log.h"
#include "sale/ITillClosePrompts.h"

namespace vesk {
namespace {

/// Screens this narrow have no room for the cash and card columns.
constexpr int kNarrowScreen = 1280;
/// The closing screen without the list.
constexpr int kWidthWithoutList = 740;

// Integer division of the raw amount by Money::kScale discards the fraction, truncating toward
// zero for negative amounts too.
Money WholeUnits(Money value) {
    return Money(value.Raw() / Money::kScale);
}

} // namespace

TTillClose::TTillClose(ITillCloseServices& services, const TTillCloseSettings& settings)
    : services_(services)
    , settings_(settings) {}

TTillCloseLayout TTillClose::Layout(int screenWidth, const TTillCloseSettings& settings) {
    TTillCloseLayout layout;
    // The two width rules apply independently and can combine. Width stays 0 (as designed) unless
    // the list is hidden.
    if (screenWidth <= kNarrowScreen) {
        layout.CashAndCardColumns = false;
        layout.PagingTiles = false;
    }
    if (settings.HidePosStatus && !settings.SeesHiddenStatus) {
        layout.List = false;
        layout.PagingTiles = false;
        layout.DocumentTiles = false;
        layout.Width = kWidthWithoutList;
    }
    return layout;
}

TTillCloseOutcome TTillClose::CloseDay(ITillClosePrompts& prompts) {
    TTillCloseOutcome outcome;
    // When the close covers all users, an empty name is passed instead of the login.
    const std::string closeFor = settings_.CloseDailyForAll ? std::string() : settings_.Login;
    Money cash;
    Money cards;
    // Counted amounts are asked for only when the status is hidden. Otherwise cash and cards stay
    // at their default Money values.
    if (settings_.HidePosStatus) {
        const auto counted = prompts.AskCounted();
        if (!counted)
            return outcome;
        cash = counted->first;
        cards = counted->second;
    }
    // The trial and the close take the same filter, so the trial shows what the close does.
    const TFinishFilter filter{settings_.WorkstationId, settings_.FinishDocTypeId};
    // The final true runs the finish as a trial. An error at this point stops the close before
    // anything is booked.
    const auto trial = services_.Finish(filter, cash, cards, closeFor, true);
    if (!trial->FinishError.empty()) {
        prompts.ShowError(trial->FinishError);
        return outcome;
    }
    // The trial screen is shown the projected status, which is the current till status plus the
    // trial's cash total. A trial with a zero total also ends the close silently, even after the
    // operator accepts it.
    if (!prompts.ShowTrial(*trial, services_.TillStatus() + trial->TotalCash)
        || trial->Total.IsZero())
        return outcome;
    if (!prompts.Confirm("Želiš zaključiti blagajno?"))
        return outcome;

    const auto log = services_.Finish(filter, cash, cards, closeFor, false);
    if (!log->FinishError.empty()) {
        LogMessage(4, "(PerformFinish) " + log->FinishError);
        prompts.ShowError("Zaključek blagajne ni uspel: " + log->FinishError);
        return outcome;
    }
    // Payments may have been closed by another till since the trial.
    if (log->Id == 0)
        return outcome;
    outcome.Id = log->Id;
    if (!services_.PrintJournalRow(log->Id))
        LogMessage(3, "(PerformFinish) The close " + std::to_string(log->Id) + " was not printed");

    // A positive fixed maximum takes precedence over the AutoMaximum switch. An error is shown
    // only when the cash-out returned a row whose Id is 0; an empty optional passes silently.
    if (settings_.AutoMaximumValue.IsPositive()) {
        const auto cashOut =
            services_.AutoCashOut(settings_.AutoMaximumValue, settings_.FinishAddCents);
        if (cashOut && cashOut->Id == 0)
            prompts.ShowError(cashOut->FinishError);
    } else if (settings_.AutoMaximum) {
        // Without a fixed maximum, the operator picks the target, starting from the status after
        // the close.
        prompts.OpenTillTarget(TargetStart(services_.TillStatus()));
    }
    services_.SendPosEvent();
    outcome.LogOff = settings_.FinishLogOff;
    return outcome;
}

Money TTillClose::TargetStart(Money status) const {
    return settings_.FinishAddCents ? WholeUnits(status) : status;
}

// A Save result of 0 means the row was not stored. A failed printout is only logged and still
// counts as success, and the event goes out only for stored rows.
bool TTillClose::StoreAndPrint(TPosLog& row) {
    if (services_.Save(row) == 0)
        return false;
    if (!services_.PrintJournalRow(row.Id))
        LogMessage(3, "(PosLog) The row " + std::to_string(row.Id) + " was not printed");
    services_.SendPosEvent();
    return true;
}

std::optional<TPosLog> TTillClose::SetTarget(Money status, Money target) {
    if (target == status)
        return std::nullopt;
    TPosLog row = services_.NewPosLog();
    row.WorkStationId = settings_.WorkstationId;
    row.UserName = settings_.Login;
    // The difference is status minus target. Status 250 with target 200 books 50 out, while target
    // 300 books -50, which is cash put in. Unlike Movement, this ignores InvertTransaction.
    row.TotalCashOut = status - target;
    row.Notes = "Nast. blag. maksimuma na " + GeneralText(target) + " EUR";
    (void)StoreAndPrint(row);
    return row;
}

TPosLog TTillClose::Movement(Money amount, const std::string& purpose) {
    TPosLog row = services_.NewPosLog();
    row.WorkStationId = settings_.WorkstationId;
    row.UserName = settings_.Login;
    row.TotalCashOut = TPosManager::ManualCashOut(amount, settings_.InvertTransaction);
    row.Notes = purpose;
    (void)StoreAndPrint(row);
    return row;
}

std::vector<TCounterEntry> TTillClose::StartCounters(const std::vector<TCounterSource>& sources) {
    std::vector<TCounterEntry> entries;
    entries.reserve(sources.size());
    for (const auto& source : sources)
        entries.push_back({source, TCounterRules::StartReading(source.Stored, source.Params)});
    return entries;
}

std::optional<std::string> TTillClose::RefusedCounter(const std::vector<TCounterEntry>& entries) {
    for (const auto& entry : entries) {
        if (!TCounterRules::IsAccepted(entry.Source.Stored, entry.Typed, entry.Source.Params))
            return TCounterRules::RefusalText(entry.Source.Description);
    }
    return std::nullopt;
}

// Validation is all or nothing before any store. The stores themselves are not: one failure marks
// the result false, but later readings are still written.
bool TTillClose::StoreCounters(const std::vector<TCounterEntry>& entries) {
    if (RefusedCounter(entries))
        return false;
    bool stored = true;
    for (const auto& entry : entries) {
        // Unchanged readings are skipped, so no update is sent for them.
        if (entry.Typed != entry.Source.Stored
            && !services_.UpdateCounter(entry.Source.SourceId, entry.Typed))
            stored = false;
    }
    return stored;
}

} // namespace vesk
