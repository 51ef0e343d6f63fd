#pragma once

// New rows whose id is the table's "largest + 1". Several tills share the database and draw
// from the same largest id, so the row is INSERTed (never replaced or upserted) and a
// duplicate key means another till took the id first: we draw again instead of
// overwriting that till's row.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace vesk {

class TDbConnection;
class TQuery;

/// How often a new id is drawn before the insert gives up. Inside a transaction a redraw
/// cannot see rows committed after its snapshot, so it steps only one past the id it lost,
/// and a till that keeps inserting can stay ahead for several rounds (five were seen lost in
/// a row when two tills create products at once on a slow machine). A round is one refused
/// insert; the bound is only there for a duplicate that no new id can cure.
inline constexpr int kNextIdAttempts = 20;

/// What one insert attempt came to.
enum class TInsertOutcome {
    Inserted,
    DuplicateKey, ///< the id was taken meanwhile: draw again
    Failed,       ///< any other failure (already logged by the query helpers)
};

/// The outcome of a query that ran (`ran`) or failed with its last error.
[[nodiscard]] TInsertOutcome InsertOutcomeOf(bool ran, const TQuery& query);

/// The largest value of `column` in `table` (0 for no rows); nullopt when the look-up
/// failed or a name is not a plain identifier. Names are the program's own, never input.
[[nodiscard]] std::optional<std::int64_t>
SelectLargestId(TDbConnection& connection, std::string_view table, std::string_view column);

/// Draws `drawLargest() + 1` and hands it to `insert` until the row is inserted; on a
/// duplicate key it draws again, at most `kNextIdAttempts` times. Returns the id the row was
/// stored under; nullopt when the draw failed, the insert failed otherwise, or every
/// attempt lost its id to another till.
[[nodiscard]] std::optional<std::int64_t>
InsertWithNextId(const std::function<std::optional<std::int64_t>()>& drawLargest,
                 const std::function<TInsertOutcome(std::int64_t id)>& insert);

/// The same with the largest id read from `table`.`column`.
[[nodiscard]] std::optional<std::int64_t>
InsertWithNextId(TDbConnection& connection, std::string_view table, std::string_view column,
                 const std::function<TInsertOutcome(std::int64_t id)>& insert);

} // namespace vesk
