/*
 * Allocates ids as "largest plus one" while other writers compete for the same ids.
 * SelectLargestId reads the current maximum. InsertWithNextId hands the next id to the caller's
 * insert and draws again when that insert reports a duplicate key. InsertOutcomeOf turns a query's
 * result into the outcome that loop expects.
 */
#include "data/InsertWithNextId.h"

#include "data/ExecQuery.h"
#include "data/TQuery.h"
#include "log/Log.h"

#include <algorithm>
#include <string>

namespace vesk {
namespace {

// Names are spliced into back-quoted SQL, so only 1 to 64 ASCII letters, digits and underscores
// pass. Anything else, such as a back quote or a dot, is refused.
bool IsPlainIdentifier(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_';
    });
}

} // namespace

TInsertOutcome InsertOutcomeOf(bool ran, const TQuery& query) {
    if (ran)
        return TInsertOutcome::Inserted;
    // Only a duplicate key leads to another draw; every other error ends the insert.
    return query.LastErrorKind() == TDbErrorKind::DuplicateKey ? TInsertOutcome::DuplicateKey
                                                               : TInsertOutcome::Failed;
}

std::optional<std::int64_t> SelectLargestId(TDbConnection& connection, std::string_view table,
                                            std::string_view column) {
    if (!IsPlainIdentifier(table) || !IsPlainIdentifier(column)) {
        LogMessage(TLogLevel::Error, "(SelectLargestId) Not a table or column name: "
                                         + std::string(table) + "." + std::string(column));
        return std::nullopt;
    }
    auto query = NewQuery("SelectLargestId", &connection,
                          "SELECT COALESCE(MAX(`" + std::string(column) + "`), 0) FROM `"
                              + std::string(table) + "`");
    // COALESCE makes an empty table read as 0, so the first id drawn is 1. A result with no row
    // counts as a failed look-up.
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return std::nullopt;
    return query->AsInt64(std::size_t{0});
}

std::optional<std::int64_t>
InsertWithNextId(const std::function<std::optional<std::int64_t>()>& drawLargest,
                 const std::function<TInsertOutcome(std::int64_t id)>& insert) {
    // Inside a transaction the largest id is read from the transaction's snapshot, which does
    // not see the row that took our id; a redraw then steps past the id that was taken.
    std::int64_t taken = 0;
    for (int attempt = 0; attempt < kNextIdAttempts; ++attempt) {
        const auto largest = drawLargest();
        if (!largest)
            return std::nullopt;
        // Example: the snapshot still says 41 after 42 was lost, so max(41, 42) + 1 gives 43
        // instead of offering 42 again.
        const std::int64_t id = std::max(*largest, taken) + 1;
        switch (insert(id)) {
        case TInsertOutcome::Inserted:
            return id;
        case TInsertOutcome::Failed:
            // A failure other than a duplicate stops at once, since drawing a new id would not
            // change it.
            return std::nullopt;
        case TInsertOutcome::DuplicateKey:
            LogMessage(TLogLevel::Info, "(InsertWithNextId) ID=" + std::to_string(id)
                                            + " was taken by another workstation, drawing a "
                                              "new one");
            taken = id;
            break;
        }
    }
    LogMessage(TLogLevel::Error, "(InsertWithNextId) No free ID after "
                                     + std::to_string(kNextIdAttempts) + " attempts");
    return std::nullopt;
}

std::optional<std::int64_t>
InsertWithNextId(TDbConnection& connection, std::string_view table, std::string_view column,
                 const std::function<TInsertOutcome(std::int64_t id)>& insert) {
    return InsertWithNextId([&] { return SelectLargestId(connection, table, column); }, insert);
}

} // namespace vesk
