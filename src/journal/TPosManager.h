#pragma once

#include "data/Money.h"
#include "data/TDataset.h"
#include "data/TDateTime.h"
#include "journal/TPosDAL.h"
#include "journal/TPosLog.h"
#include "journal/TPosSource.h"

#include <memory>
#include <optional>
#include <string>

namespace vesk {

class IClock;
class IPosDocuments;
class IPosEventSender;
class IVariableStore;
class TDbConnection;

/// Who closes the till: the login goes into the journal, the full name into the event the
/// other tills see.
struct TPosUser {
    std::string Login;
    std::string FullName;
};

/// What a close covers. The trial and the real close take the same filter, so the trial
/// shows what the close will do.
struct TFinishFilter {
    /// The station the journal row belongs to and whose closes bound the period (0: none).
    int WorkstationId = 0;
    /// Above 0: only documents of this type (or of type 0).
    int DocTypeId = 0;
};

/// The till's own bookkeeping: the journal with the daily close, the till status and the
/// order sources with their counters. One per process on the shared connection; owns its
/// data access. Failures are logged and come back as 0 / false / none.
class TPosManager {
public:
    /// None of the collaborators is owned; `events` may be null (nothing is announced).
    TPosManager(TDbConnection& connection, IVariableStore& variables, IPosDocuments& documents,
                IPosEventSender* events, const IClock& clock);

    /// Who hears of a close from now on (not owned; null: nobody).
    void SetEventSender(IPosEventSender* events) { events_ = events; }

    // --- journal ------------------------------------------------------------------------
    /// A blank row dated now.
    [[nodiscard]] TPosLog NewPosLog() const;
    /// The stored row, or a blank row when there is none.
    [[nodiscard]] TPosLog Load(int posDailyId);
    /// Stores the row as a new journal entry: "BI" when cash goes out, else "BP", numbered
    /// per book type and station. The new id; 0 when it failed ("(SaveToPosLog) Error: "
    /// in the log, the reason in `FinishError`).
    [[nodiscard]] int Save(TPosLog& row);
    [[nodiscard]] std::unique_ptr<TDataset> GetPosLog(int id) { return dal_.GetPosLog(id); }
    /// Newest first, at most 200; `text` searched in notes and user as plain text.
    [[nodiscard]] std::unique_ptr<TDataset> View(const std::string& text, int workstationId) {
        return dal_.View(text, workstationId);
    }
    /// Cash in the till: cash (or, when POS_DAILYCLOSE holds text, cash and cards) less
    /// cash taken out, of the user (when given), before `before` (when given) and of the
    /// station (when above 0). 0 when the read failed.
    [[nodiscard]] Money GetPosStatus(const std::string& user, int workstationId,
                                     std::optional<TDateTime> before = std::nullopt);
    /// The start of the period the next close covers: the last daily close of the user
    /// (unless DAILY_CLOSE_FOR_ALL is "1") and of the station or station 0; 14 days back
    /// when there was none.
    [[nodiscard]] TDateTime GetLastClosingDate(const std::string& user, int workstationId);

    /// The daily close: cash and card payments since the last close, by payment mode, the
    /// VAT bases scaled by each document's paid share, the documents covered. Unless `test`,
    /// and when the total is not 0, the row is stored, the fully paid documents and every
    /// payment covered are locked and the other tills are told, all or nothing; a failure
    /// leaves `FinishError` set and `Id` 0. Never null.
    [[nodiscard]] std::unique_ptr<TPosLog>
    PerformFinish(const TPosUser& user, const TFinishFilter& filter, Money inputCash,
                  Money inputCards, const std::string& closeForUserName, bool test);

    /// After a close with an automatic maximum: takes out of the till what lies above
    /// `maximum` (whole currency units with `wholeUnits`). None when the till holds exactly
    /// the maximum (nothing to book); a row with `Id` 0 and `FinishError` when the save
    /// failed.
    [[nodiscard]] std::optional<TPosLog> AutoCashOut(Money maximum, bool wholeUnits);
    /// The cash-out of a manual movement of `amount`; with `invert` (POS_TRANSACTION_INVERT)
    /// the operator types money put in as positive.
    [[nodiscard]] static Money ManualCashOut(Money amount, bool invert);

    /// Tells the other tills that the journal changed (the event a close sends); false when
    /// it could not be sent or nobody listens.
    [[nodiscard]] bool SendPosEvent(const std::string& userRealName);
    /// The received cash and card payments of sales on `day`, by payment mode and document:
    /// the day's payment list. Null when the read failed.
    [[nodiscard]] std::unique_ptr<TDataset> DayPayments(TDateTime day);

    /// The closes and takings of the days from `from` to `to` (whole days); none when a
    /// read failed.
    [[nodiscard]] std::optional<TCloseReport> CloseReport(TDateTime from, TDateTime to);

    // --- order sources -----------------------------------------------------------------
    [[nodiscard]] static TPosSource NewSource() { return TPosSource{}; }
    [[nodiscard]] std::optional<TPosSource> LoadSource(int id) { return dal_.LoadSource(id); }
    /// The id (a new one when `Id` is below 1); 0 on failure.
    [[nodiscard]] int SaveSource(TPosSource& source) { return dal_.SaveSource(source); }
    [[nodiscard]] bool DeleteSource(int sourceId) { return dal_.DeleteSource(sourceId); }
    [[nodiscard]] std::unique_ptr<TDataset> ViewSources(const std::string& text) {
        return dal_.ViewSources(text);
    }
    [[nodiscard]] std::unique_ptr<TDataset> ViewSourcesAndDocs(const std::string& text) {
        return dal_.ViewSourcesAndDocs(text);
    }
    [[nodiscard]] bool UpdateCounter(int sourceId, int counter, const std::string& user);

private:
    [[nodiscard]] TDateTime Now() const;
    [[nodiscard]] bool Collect(TPosLog& log, const TFinishFilter& filter,
                               const std::string& closeOwner, std::vector<int>& fullyPaid,
                               std::vector<int>& payments);
    [[nodiscard]] bool Commit(TPosLog& log, const std::vector<int>& fullyPaid,
                              const std::vector<int>& payments);

    TDbConnection& connection_;
    IVariableStore& variables_;
    IPosDocuments& documents_;
    IPosEventSender* events_;
    const IClock& clock_;
    TPosDAL dal_;
};

} // namespace vesk
