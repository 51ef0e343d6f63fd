#pragma once

#include "data/TDataset.h"
#include "data/TDateTime.h"
#include "data/TWebShopRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class TDbConnection;

/// A row of the `files` table.
struct TStoredFile {
    std::string FileName;
    std::optional<TDateTime> LastChanged; ///< nullopt when the row has none
    std::string Content;                  ///< the stored bytes as they are
};

/// A row of the `taxes` table. The rate is a percentage, not an amount.
struct TTaxRow {
    std::string TaxGroup;
    double Tax = 0.0;
    TDateTime ValidFrom;
    std::string Description;
};

/// The SQL of the general tables (`vars`, `log`, `files`, `taxes`, the lookup tables,
/// `zip_codes`, `type_product`, `webshop`). Every statement runs through `ExecQuery` /
/// `ExecQueryParam`; values are bound as parameters. Table and column names are the
/// program's own; they are checked to be plain identifiers and written in backticks, so a
/// name that is not one fails the call instead of changing the statement.
///
/// Every failure is logged by the query layer and comes back as false / nullopt / null.
class TTableDAL {
public:
    /// `connection` is not owned and must outlive the object.
    explicit TTableDAL(TDbConnection& connection);

    [[nodiscard]] bool Connected() const;
    [[nodiscard]] TDbConnection& Connection() const { return connection_; }

    // --- vars ----------------------------------------------------------------------------
    /// The `VALUE` of the row whose `VAR` equals `name` (the server's collation decides letter
    /// case); nullopt when there is no such row or the statement failed. NULL reads as "".
    [[nodiscard]] std::optional<std::string> SelectVariable(const std::string& name);
    /// As `SelectVariable`, but empty text for a missing variable and none only when the
    /// read itself failed.
    [[nodiscard]] std::optional<std::string> ReadVariable(const std::string& name);
    /// Insert or replace the row. With `secret` the value is kept out of every log line and
    /// error text, and out of the statement text itself (it reaches the server as local
    /// data), so no statement log of the server holds it. False with `error` filled when the
    /// write failed.
    [[nodiscard]] bool ReplaceVariable(const std::string& name, const std::string& value,
                                       bool secret, std::string& error);

    // --- lookup lists ----------------------------------------------------------------------
    /// All columns of `table` plus `ACTION` (" ") and `SELECTED` (0) where the program-written
    /// `condition` holds (none when empty), ordered by the program-written `orderBy`.
    /// Null when the statement failed.
    [[nodiscard]] std::unique_ptr<TDataset>
    SelectList(const std::string& table, const std::string& condition, const std::string& orderBy);
    /// As `SelectList`, the rows where any of `columns` matches "%" + `text` + "%" with LIKE
    /// (`text` bound as a parameter). Every row when `columns` is empty.
    [[nodiscard]] std::unique_ptr<TDataset> SearchList(const std::string& table,
                                                       const std::vector<std::string>& columns,
                                                       const std::string& text,
                                                       const std::string& orderBy);
    /// The rows of `table` whose `field` equals `value`, or matches it with LIKE when `value`
    /// contains "%", plus `ACTION` and `SELECTED`. Null on failure or a bad name.
    [[nodiscard]] std::unique_ptr<TDataset> SelectByField(const std::string& table,
                                                          const std::string& field,
                                                          const std::string& value,
                                                          const std::string& orderBy);
    /// The column names of `table` as the server lists them (plain, no backticks); nullopt
    /// on failure.
    [[nodiscard]] std::optional<std::vector<std::string>> ShowColumns(const std::string& table);
    /// The values of `field` of `table` where the program-written `condition` holds (a
    /// leading "Where" is optional), in the server's order; NULL reads as "". Nullopt on
    /// failure.
    [[nodiscard]] std::optional<std::vector<std::string>>
    SelectColumnValues(const std::string& table, const std::string& field,
                       const std::string& condition);

    // --- log -------------------------------------------------------------------------------
    /// One row of `log` with the server's current time; `notes` is cut to 253 characters.
    [[nodiscard]] bool InsertLog(const std::string& user, int eventId, int eventType,
                                 const std::string& appName, const std::string& notes);

    // --- files -----------------------------------------------------------------------------
    /// The row of `fileName` into `file` (nullopt when there is none). False on failure.
    [[nodiscard]] bool SelectFile(const std::string& fileName, std::optional<TStoredFile>& file);
    /// Writes the row with the server's current time as `LAST_CHANGED`. With `replace` an
    /// existing row is overwritten, without it an existing row is kept (still true).
    [[nodiscard]] bool StoreFile(const std::string& fileName, const std::string& content,
                                 bool replace);
    [[nodiscard]] bool DeleteFile(const std::string& fileName);

    // --- taxes -----------------------------------------------------------------------------
    /// Every row sorted by `TAX_GROUP` and `VALID_FROM`, both descending; nullopt on failure.
    [[nodiscard]] std::optional<std::vector<TTaxRow>> SelectTaxes();
    /// Replaces every row of `group` by one row (`rate`, `description`, `validFrom`) in one
    /// transaction, so a failed insert never leaves the group without a rate.
    [[nodiscard]] bool ReplaceTaxGroup(const std::string& group, const std::string& description,
                                       double rate, TDateTime validFrom);

    // --- small tables ----------------------------------------------------------------------
    /// Maximum of `field` in `table` under the program-written `filter` (" Where " is put in
    /// front when it has no "WHERE"); 0 for no rows; nullopt on failure or a bad name.
    [[nodiscard]] std::optional<std::int64_t>
    SelectMax(const std::string& table, const std::string& field, const std::string& filter);
    /// Runs a program-written statement: the first column of the first row as text, "" when
    /// there is none; nullopt on failure.
    [[nodiscard]] std::optional<std::string> ExecSql(const std::string& sql);
    /// The server's local (or UTC) time; nullopt on failure.
    [[nodiscard]] std::optional<TDateTime> SelectServerTime(bool utc);

    /// `ID` of the first `zip_codes` row with `ZIP` = `zip`: 0 when there is none, nullopt on
    /// failure.
    [[nodiscard]] std::optional<std::int64_t> FindZip(const std::string& zip);
    /// Replace the row `id` (> 0), or insert a new row with the largest id + 1, drawn again
    /// when another workstation took it meanwhile. The id used; nullopt on failure.
    [[nodiscard]] std::optional<std::int64_t> SaveZip(std::int64_t id, const std::string& zip,
                                                      std::int64_t countryId,
                                                      const std::string& country,
                                                      const std::string& city);
    /// The same for a `type_product` row; `params` is the stored comma text.
    [[nodiscard]] std::optional<std::int64_t> SaveCategory(std::int64_t id,
                                                           const std::string& description,
                                                           std::int64_t index, std::int64_t color,
                                                           const std::string& params, bool isPublic,
                                                           std::int64_t parentId);

    // --- web-shop queue --------------------------------------------------------------------
    /// Open (`DONE` = 0) requests for the item; nullopt on failure.
    [[nodiscard]] std::optional<std::int64_t>
    CountOpenWebShopRequests(TWebShopCategory category, std::int64_t itemId, std::string& error);
    /// Largest `UNIQ` (0 for an empty table); nullopt with `error` filled on failure.
    [[nodiscard]] std::optional<std::int64_t> MaxWebShopUniq(std::string& error);
    /// Insert or replace the row of the request; false with `error` filled on failure.
    [[nodiscard]] bool ReplaceWebShopRequest(const TWebShopRequest& request, std::string& error);
    /// Inserts the request as a new row under the largest `UNIQ` + 1, drawn again when
    /// another workstation took it, and sets `request.Uniq`. False with `step` ("Get UNIQ" or
    /// "Insert request") and `error` filled on failure.
    [[nodiscard]] bool InsertWebShopRequest(TWebShopRequest& request, std::string& step,
                                            std::string& error);
    /// Every row of the queue by `UNIQ`, read back as requests; nullopt on failure.
    [[nodiscard]] std::optional<std::vector<TWebShopRequest>> SelectWebShopRequests();

private:
    [[nodiscard]] bool ReplaceSecretVariable(const std::string& name, const std::string& value,
                                             std::string& error);

    TDbConnection& connection_;
};

} // namespace vesk
