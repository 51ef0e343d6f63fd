#pragma once

#include "data/Money.h"
#include "journal/TPosLog.h"
#include "sale/ITillCloseServices.h"
#include "sale/TTillCloseSettings.h"

#include <optional>
#include <string>
#include <vector>

namespace vesk {

class ITillClosePrompts;

/// What the till-closing screen shows, by the screen's width and who looks at it.
struct TTillCloseLayout {
    bool CashAndCardColumns = true; ///< the columns and labels "Gotovina" and "Kartice"
    bool PagingTiles = true;
    bool List = true;          ///< the list, the till status and the totals' labels
    bool DocumentTiles = true; ///< "Izdani dokumenti" and "Seznam dokumentov"
    int Width = 0;             ///< 0: as designed
};

/// How a daily close from the screen ended.
struct TTillCloseOutcome {
    int Id = 0;          ///< the journal row of the close; 0 when nothing was booked
    bool LogOff = false; ///< the workstation logs off after a close
};

/// One typed counter reading against its source.
struct TCounterEntry {
    TCounterSource Source;
    int Typed = 0;
};

/// The rules of the till-closing screens, without a screen: the daily close from the
/// screen's side, cash movements, the till target and the counter entry.
class TTillClose {
public:
    /// Neither is owned.
    TTillClose(ITillCloseServices& services, const TTillCloseSettings& settings);

    [[nodiscard]] static TTillCloseLayout Layout(int screenWidth,
                                                 const TTillCloseSettings& settings);

    /// The close: counted amounts when the status is hidden, the trial, the confirmation,
    /// the close, its printout, the automatic cash-out or the till target, the event. A
    /// close that fails is told to the operator and prints nothing.
    TTillCloseOutcome CloseDay(ITillClosePrompts& prompts);

    /// The status the till target starts from: whole currency units (toward zero) when the
    /// cents are carried over.
    [[nodiscard]] Money TargetStart(Money status) const;
    /// Sets the till to `target` from `status`: the difference is taken out (or put in)
    /// and printed. None when the till already holds the target (nothing is booked); a row
    /// with `Id` 0 and `FinishError` when it could not be stored (nothing printed).
    [[nodiscard]] std::optional<TPosLog> SetTarget(Money status, Money target);
    /// A manual movement of `amount` (out of the till; in when negative, or the other way
    /// round when transactions are inverted) stored and printed. `Id` 0 and `FinishError`
    /// when it could not be stored (nothing printed).
    [[nodiscard]] TPosLog Movement(Money amount, const std::string& purpose);

    /// The readings the counter entry starts from: the stored one, 0 for a "CLEAR" source.
    [[nodiscard]] static std::vector<TCounterEntry>
    StartCounters(const std::vector<TCounterSource>& sources);
    /// The operator's message for the first reading that may not be stored; none when all pass.
    [[nodiscard]] static std::optional<std::string>
    RefusedCounter(const std::vector<TCounterEntry>& entries);
    /// Stores every reading that changed, once all pass; false when one was refused or a
    /// store failed.
    [[nodiscard]] bool StoreCounters(const std::vector<TCounterEntry>& entries);

private:
    /// Stores and prints a movement row; false (the reason in `FinishError`) when not stored.
    bool StoreAndPrint(TPosLog& row);

    ITillCloseServices& services_;
    const TTillCloseSettings& settings_;
};

} // namespace vesk
