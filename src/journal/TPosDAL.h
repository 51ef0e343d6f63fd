#pragma once

#include "data/Money.h"
#include "data/TDataset.h"
#include "data/TDateTime.h"
#include "journal/TCloseReport.h"
#include "journal/TPosLog.h"
#include "journal/TPosSource.h"

#include <memory>
#include <optional>
#include <string>

namespace vesk {

class TDbConnection;

/// The SQL of the till journal (`pos_log`), the order sources (`pos_sources`) and their
/// counter history (`pos_sources_log`). Every value is bound; failures are logged and come
/// back as none / 0 / false.
class TPosDAL {
public:
    explicit TPosDAL(TDbConnection& connection);

    // --- journal ------------------------------------------------------------------------
    /// The row with that id; none when there is none or the read failed.
    [[nodiscard]] std::optional<TPosLog> Load(int id);
    /// Inserts the row under a new id (largest + 1) and, when it has no book number, the next
    /// number of its book type and station; a number another till took meanwhile is drawn
    /// again. Returns the id and fills `Id` and `BookId`; 0 with `error` set on failure.
    [[nodiscard]] int Insert(TPosLog& row, std::string& error);
    /// All columns of one row, for printing; null when the read failed.
    [[nodiscard]] std::unique_ptr<TDataset> GetPosLog(int id);
    /// Rows whose notes or user contain `text` (all rows when empty), of one station when
    /// `workstationId` > 0, newest first, at most 200.
    [[nodiscard]] std::unique_ptr<TDataset> View(const std::string& text, int workstationId);
    /// Sum of cash (or, with `wholeTotal`, cash and cards) less the cash taken out, over the
    /// rows of the user (when given), before `before` (when given) and of the station (when
    /// above 0). None when the read failed.
    [[nodiscard]] std::optional<Money> SumStatus(bool wholeTotal, const std::string& user,
                                                 std::optional<TDateTime> before,
                                                 int workstationId);
    /// The latest date of a daily close (a row with a total) of the user (when given) and of
    /// the station or station 0 (when above 0); the empty date when there is none, none when
    /// the read failed.
    [[nodiscard]] std::optional<TDateTime> LastCloseDate(const std::string& user,
                                                         int workstationId);

    /// The daily closes (rows with a total) entered from `from` to `to`, summed into the
    /// report's booked figures; false when the read failed.
    [[nodiscard]] bool SumCloses(TDateTime from, TDateTime to, TCloseReport& report);

    /// Serialises daily closes between tills: held from the read of the payments until the
    /// close is committed, so a second till sees the payments the first one locked. False
    /// when the lock was not granted in time.
    [[nodiscard]] bool AcquireCloseLock();
    void ReleaseCloseLock();

    // --- order sources -----------------------------------------------------------------
    [[nodiscard]] std::optional<TPosSource> LoadSource(int id);
    /// Inserts a source with `Id` below 1 under a new id, else updates every column but the
    /// counter (inserting when the row is gone). The id, 0 on failure.
    [[nodiscard]] int SaveSource(TPosSource& source);
    [[nodiscard]] bool DeleteSource(int id);
    /// Sources by id; with `text`, those with the text in any column.
    [[nodiscard]] std::unique_ptr<TDataset> ViewSources(const std::string& text);
    /// Every source with its open order (the document linked "SOURCE:" + id), when it has
    /// one; with `text`, sources whose description contains it. By source id.
    [[nodiscard]] std::unique_ptr<TDataset> ViewSourcesAndDocs(const std::string& text);
    /// Sets the counter and adds a history row, in one transaction.
    [[nodiscard]] bool UpdateCounter(int sourceId, int counter, const std::string& user,
                                     TDateTime now);

private:
    TDbConnection& connection_;
};

} // namespace vesk
