#pragma once

#include "data/Money.h"
#include "data/TDataset.h"
#include "data/TDateTime.h"
#include "journal/TPosLog.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

struct TFinishFilter;

/// One order source as the counter entry shows it.
struct TCounterSource {
    int SourceId = 0;
    std::string Description;
    std::string Params;
    int Stored = 0; ///< the reading stored last
};

/// What the till-closing screens may do: read the journal and the till status, run the
/// close, store and print journal rows, read and store counters. Failures are logged and
/// come back as false / 0 / null / none.
class ITillCloseServices {
public:
    virtual ~ITillCloseServices() = default;

    /// Every station's rows, newest first (at most 200); null when the read failed.
    [[nodiscard]] virtual std::unique_ptr<TDataset> Journal() = 0;
    /// Cash in the till: every operator, every station, no date.
    [[nodiscard]] virtual Money TillStatus() = 0;
    /// The daily close, or with `test` its trial; never null (`FinishError` on failure).
    [[nodiscard]] virtual std::unique_ptr<TPosLog> Finish(const TFinishFilter& filter,
                                                          Money inputCash, Money inputCards,
                                                          const std::string& closeForUserName,
                                                          bool test) = 0;
    /// A blank row dated now.
    [[nodiscard]] virtual TPosLog NewPosLog() = 0;
    /// Stores a new row; its id, 0 on failure (the reason in `FinishError`).
    [[nodiscard]] virtual int Save(TPosLog& row) = 0;
    /// Takes out what lies above `maximum`; none when there is nothing to take.
    [[nodiscard]] virtual std::optional<TPosLog> AutoCashOut(Money maximum, bool wholeUnits) = 0;
    /// Tells the other tills that the journal changed.
    virtual void SendPosEvent() = 0;
    /// Prints a stored row: a close with "PosLogEntry", a cash movement with
    /// "PosLogTransaction". False when there is no such row or printing failed.
    [[nodiscard]] virtual bool PrintJournalRow(int id) = 0;
    /// The explanation of a close, one line a row, with "PosFinishLog" in the preview.
    [[nodiscard]] virtual bool PrintExplanation(const std::vector<std::string>& lines) = 0;
    /// The day's cash and card takings with "DailyIncome" in the preview; false, and nothing
    /// printed, when the day has none or the read failed.
    [[nodiscard]] virtual bool PrintDailyIncome(TDateTime day) = 0;
    /// The VAT rates valid today.
    [[nodiscard]] virtual double TaxLo() = 0;
    [[nodiscard]] virtual double TaxHi() = 0;
    /// The stored user notes as (name, body), by name.
    [[nodiscard]] virtual std::vector<std::pair<std::string, std::string>> UserNotes() = 0;
    /// The order sources with their counters, by id; none when the read failed.
    [[nodiscard]] virtual std::optional<std::vector<TCounterSource>> CounterSources() = 0;
    [[nodiscard]] virtual bool UpdateCounter(int sourceId, int counter) = 0;
};

} // namespace vesk
