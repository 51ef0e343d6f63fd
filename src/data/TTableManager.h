#pragma once

#include "config/IVariableStore.h"
#include "data/TAppTable.h"
#include "data/TDataset.h"
#include "data/TDateTime.h"
#include "data/TDbRoutines.h"
#include "data/TTableDAL.h"
#include "data/TWebShopRequest.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class IClock;
class TDbConnection;

/// A cached lookup list as callers receive it. The cache and every caller share it, so no
/// one frees it while another still reads it; it is read-only for callers (read it with
/// `At` / `Field` or take a copy to move a cursor).
using TCachedDataset = std::shared_ptr<const TDataset>;

/// The gateway to the small general tables of the shared database: variables, the event
/// log, stored files, tax rates, the lookup lists with their cache, zip codes, categories,
/// the web-shop change queue and the server's time. One per process, used from the UI
/// thread only. Failures come back as empty text / 0 / false / null and are logged.
class TTableManager : public IVariableStore {
public:
    /// Sends a command to the other workstations (command, parameter name, value); the
    /// messaging layer plugs itself in here. Without one nothing is sent.
    using TCommandSender = std::function<void(
        const std::string& command, const std::string& paramName, const std::string& paramValue)>;

    static constexpr double kOfflineTaxHi = 22.0;
    static constexpr double kOfflineTaxLo = 9.5;

    /// Reads the current high and low VAT rates and the cache switches (`ENABLE_CODELIST_CACHE`
    /// = "1", `ENABLE_PAGER` not "0", both read directly). `connection` and `clock` are not
    /// owned and must outlive the manager. With `holdVariables` these reads already come from
    /// the held copy of the variables (see `HoldVariables`).
    TTableManager(TDbConnection& connection, const IClock& clock, bool holdVariables = false);
    ~TTableManager() override;
    TTableManager(const TTableManager&) = delete;
    TTableManager& operator=(const TTableManager&) = delete;

    void SetCommandSender(TCommandSender sender) { commandSender_ = std::move(sender); }
    /// The title written to `log.APP_NAME` when a caller gives none ("VeskPOS").
    void SetApplicationTitle(std::string title) { applicationTitle_ = std::move(title); }

    /// The account with schema rights that data-access objects use to change list views.
    /// Comes from the settings, never from the program; never logged.
    void SetSchemaAccount(std::string user, std::string password);
    [[nodiscard]] const std::string& CreateUsr() const { return createUsr_; }
    [[nodiscard]] const std::string& CreatePass() const { return createPass_; }

    [[nodiscard]] bool CacheEnabled() const { return cacheEnabled_; }
    void SetCacheEnabled(bool enabled) { cacheEnabled_ = enabled; }
    [[nodiscard]] bool UsePager() const { return usePager_; }
    /// High and low VAT rates (percent) valid when the manager was created.
    [[nodiscard]] double TaxHi() const { return taxHi_; }
    [[nodiscard]] double TaxLo() const { return taxLo_; }

    // --- variables ---------------------------------------------------------------------------
    /// The value of `name`; empty text when not connected, the variable does not exist or the
    /// read failed. `cached` reads the whole `vars` list (kept while the cache is enabled) and
    /// finds the name ignoring letter case.
    std::string GetVariable(const std::string& name, bool cached) override;
    /// Stores `value` (insert or replace), then with `refreshCache` drops every cached "vars"
    /// list (and tells the other workstations), without it changes the cached row in memory.
    /// False (logged as "VAR=...") when the write failed; the cache is then left alone.
    bool SetVariable(const std::string& name, const std::string& value, bool refreshCache) override;
    /// Reads the whole `vars` table once and answers every variable read, cached or not, from
    /// that copy until ReleaseVariables; writes go to the table and into the copy. Start-up
    /// and one-shot commands read dozens of variables: one statement instead of one each.
    void HoldVariables();
    void ReleaseVariables();
    /// The value of `name` read directly; nullopt when it does not exist, the database is not
    /// connected or the read failed (tools that must tell "empty" from "missing").
    [[nodiscard]] std::optional<std::string> FindVariable(const std::string& name);
    /// The value of `name`, empty text when it does not exist; none when it could not be read
    /// at all (not connected, a failed query), so a caller can tell "not set" from "unknown".
    [[nodiscard]] std::optional<std::string> ReadVariable(const std::string& name);
    bool SetVariable(const std::string& name, const char* value, bool refreshCache);
    /// "1" / "0".
    bool SetVariable(const std::string& name, bool value, bool refreshCache);
    /// Decimal text.
    bool SetVariable(const std::string& name, int value, bool refreshCache);
    bool SetVariable(const std::string& name, std::int64_t value, bool refreshCache);
    /// Slovenian number form: decimal comma, no grouping ("12,5").
    bool SetVariable(const std::string& name, float value, bool refreshCache);
    /// Slovenian date-time form "dd.mm.yyyy hh:nn:ss".
    bool SetVariable(const std::string& name, TDateTime value, bool refreshCache);

    // --- event log ---------------------------------------------------------------------------
    /// Writes one row of `log`: `userLogin` or "-" when empty, `appName` or the application
    /// title, `text` or "(brez informacij)", at most 253 characters of it. Only while
    /// connected; failures are swallowed.
    void Log(const std::string& userLogin, int eventId, const std::string& text,
             const std::string& appName = {}, int eventType = 0);

    // --- stored files ------------------------------------------------------------------------
    /// Brings the local file at `path` up to date from `files` (row of its base name) unless
    /// the local file is newer. The content goes to a temporary file beside it that is
    /// renamed into place. False when the name is empty or unsafe, there is no row, the local
    /// copy is newer, or anything failed.
    [[nodiscard]] bool GetResource(const std::filesystem::path& path);
    /// Stores the file at `path` under its base name (the whole path when it starts with ".")
    /// with `force` replacing an existing row. False when the name is empty/unsafe, the file
    /// does not exist or the write failed.
    [[nodiscard]] bool UpdateResource(const std::filesystem::path& path, bool force);
    /// `UpdateResource` with force; with `notify` and success sends `REFRESH_REPORT`.
    [[nodiscard]] bool SetResource(const std::filesystem::path& path, bool notify);
    /// Deletes the row of the base name of `path`; with `notify` and success sends
    /// `REFRESH_REPORT`. False when the name is unsafe or the delete failed.
    [[nodiscard]] bool DeleteResource(const std::filesystem::path& path, bool notify);

    // --- tax rates ---------------------------------------------------------------------------
    /// The rate (percent) of "TAX_HI" / "TAX_LO" / any group valid on `date`: the newest row
    /// not after the date, else the group's oldest row, else 0. Not connected: 22 / 9.5 (and
    /// 0 for other groups). The table is read once per run.
    [[nodiscard]] double GetTaxHi(TDateTime date);
    [[nodiscard]] double GetTaxLo(TDateTime date);
    [[nodiscard]] double GetTax(const std::string& taxGroup, TDateTime date);
    /// The rate of `taxGroup` valid on `date` as `GetTax` finds it, but none instead of a
    /// default when the table cannot be read or holds no row of the group: a sale must not
    /// be stored on a guessed rate.
    [[nodiscard]] std::optional<double> FindTax(const std::string& taxGroup, TDateTime date);
    /// The rows valid today, one per group (`dsTaxGroups`); empty when not loaded.
    [[nodiscard]] std::vector<TTaxRow> TaxGroups();
    /// Replaces the rates of `taxGroup` by one row with `rate`.
    [[nodiscard]] bool SaveTax(const std::string& taxGroup, const std::string& description,
                               double rate);

    // --- lookup lists and their cache ----------------------------------------------------------
    /// A lookup list, cached under the table name and `filter`. With `filterIsSql` the filter
    /// is a program-written condition (null when closed or failing); otherwise it is search
    /// text matched against every column whose name has no "DATE" (an empty dataset when
    /// closed or failing). Rows carry `ACTION` and `SELECTED`.
    [[nodiscard]] TCachedDataset Load_2(TAppTableType type, const std::string& filter,
                                        const std::string& orderBy, bool filterIsSql);
    /// The rows whose `fieldName` equals `filter` (LIKE when it contains "%"); not cached,
    /// owned by the caller; null on failure.
    [[nodiscard]] std::unique_ptr<TDataset> Load(TAppTableType type, const std::string& fieldName,
                                                 const std::string& orderBy,
                                                 const std::string& filter);
    /// The cached list with key name#filter#sortField, on its first row; null when the cache
    /// is off or holds none.
    [[nodiscard]] TCachedDataset GetSifrant(const std::string& name, const std::string& filter,
                                            const std::string& sortField);
    /// Keeps `dataset` in the cache (only while the cache is enabled); the cache shares it.
    void AddToSifrant(std::shared_ptr<TDataset> dataset, const std::string& name,
                      const std::string& sortField, const std::string& filter);
    /// Drops cached lists: with `removeAll` every list named `name` (sending `FLUSH_CACHE`
    /// with `CodeList` = name for each), else the newest with the exact key.
    void RemoveSifrant(const std::string& name, const std::string& filter, bool removeAll,
                       const std::string& sortField);
    /// Drops every list named `name` without telling anyone: for a `FLUSH_CACHE` that came
    /// from another workstation.
    void FlushCodeList(const std::string& name);
    /// Number of cached lists (for tools and tests).
    [[nodiscard]] std::size_t CachedListCount() const { return cache_.size(); }

    /// The column names of `tableName`, each in backticks, optionally without names that
    /// contain "DATE"; remembered per table for the run. Empty on failure.
    [[nodiscard]] std::vector<std::string> GetTableColumns(const std::string& tableName,
                                                           bool skipDates);
    /// The values of `field` of `table` where the program-written `filter` holds, optionally
    /// without duplicates; one empty entry when the result is empty and `includeBlank` is set.
    /// Empty on failure.
    [[nodiscard]] std::vector<std::string> DatasetToList(bool noDuplicates, bool includeBlank,
                                                         const std::string& filter,
                                                         const std::string& field,
                                                         const std::string& table);

    // --- other operations ----------------------------------------------------------------------
    /// Maximum of `field` in `table` under `filter`; 0 when empty or on failure.
    [[nodiscard]] std::int64_t GetMax(const std::string& table, const std::string& field,
                                      const std::string& filter);
    /// Runs a program-written statement; the first column of the first row, or "".
    std::string ExecSql(const std::string& sql);
    /// The server's local / UTC time; the workstation's clock on any error.
    [[nodiscard]] TDateTime GetServerTime();
    [[nodiscard]] TDateTime GetServerUtcTime();
    /// The next fiscal invoice number of the premises and device in the business year
    /// (`BUSINESS_YEAR`); 0 (logged) when the counter cannot be drawn.
    [[nodiscard]] std::int64_t GetNextTaxCounter(const std::string& premises,
                                                 const std::string& device);
    /// Queues a text message through `VelmoraSendSms`; false on failure.
    bool SendSMS(const std::string& phoneNumber, const std::string& text);
    /// `ID` of the zip code `zip`; 0 when empty, not found or failing.
    [[nodiscard]] std::int64_t FindZip(const std::string& zip);
    /// Stores a zip code row; an id of 0 or less takes the largest + 1. The id used, 0 on
    /// failure.
    [[nodiscard]] std::int64_t SaveZip(std::int64_t id, const std::string& zip,
                                       std::int64_t countryId, const std::string& country,
                                       const std::string& city);
    /// Stores a product category; id 0 takes the largest + 1; `params` stored as comma
    /// text. The id used, 0 on failure.
    [[nodiscard]] std::int64_t SaveCategory(std::int64_t id, const std::string& description,
                                            std::int64_t index, std::int64_t color,
                                            const std::vector<std::string>& params, bool isPublic,
                                            std::int64_t parentId);
    /// Queues a change for the web shop; false when it was not stored (skipped as a
    /// duplicate of an open request, a delete without item, or an error, logged as
    /// "WebShop error: Step...").
    bool AddIdToCache(std::int64_t id, TWebShopCategory category, TWebShopAction action,
                      bool justOnce);

private:
    struct TCacheItem {
        std::string Key;
        std::string CodeListName;
        std::shared_ptr<TDataset> DS;
        TDateTime EntryTime;
    };

    [[nodiscard]] TDateTime Now() const;
    [[nodiscard]] bool EnsureTaxes();
    bool StoreVariable(const std::string& name, const std::string& value, bool refreshCache);
    /// The held copy of `vars`, read on first use; null when not held or the read failed.
    [[nodiscard]] std::shared_ptr<TDataset> HeldVariables();
    /// The held value of `name`; nullopt when there is no such row.
    [[nodiscard]] std::optional<std::string> HeldVariable(const std::string& name);
    [[nodiscard]] std::shared_ptr<TDataset> FindCached(const std::string& key);
    void SendCommand(const std::string& command, const std::string& paramName,
                     const std::string& paramValue);

    TDbConnection& connection_;
    const IClock& clock_;
    std::unique_ptr<TTableDAL> dal_;
    TDbRoutines routines_;
    TCommandSender commandSender_;
    std::string applicationTitle_ = "VeskPOS";
    std::string createUsr_;
    std::string createPass_;

    std::vector<TCacheItem> cache_;
    bool cacheEnabled_ = false;
    bool holdVariables_ = false;
    std::shared_ptr<TDataset> heldVariables_;
    bool usePager_ = true;
    double taxHi_ = kOfflineTaxHi;
    double taxLo_ = kOfflineTaxLo;
    std::optional<std::vector<TTaxRow>> taxes_; // dsTaxes, read once
    std::map<std::string, std::vector<std::string>> tableColumns_;
};

} // namespace vesk
