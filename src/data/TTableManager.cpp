/*
 * Reads and writes the program's general tables (variables, stored files, tax rates, lookup lists,
 * zip codes, categories and the web-shop queue) through a TTableDAL that holds all the SQL, and
 * keeps in-memory copies in front of it. The manager keeps four caches: a held copy of the vars
 * table, a list cache keyed by "name#filter#sort", the tax rows and the column names per table. A
 * variable write goes to the table first and is then patched into the held copy and every cached
 * vars list. Resource files move between the local disk and the files table, with path checks
 * before any name is used and atomic writes on download.
 */
#include "data/TTableManager.h"

#include "config/IVariableStore.h"
#include "config/TLocaleFormat.h"
#include "data/TDbConnection.h"
#include "data/TUtf8Text.h"
#include "log/Log.h"
#include "platform/AsciiText.h"
#include "platform/IClock.h"
#include "platform/SafeFileName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace vesk {
namespace {

// Name of the variables table, used for queries and also as the list name under which its cached
// copies are kept and flushed.
constexpr const char* kVarsList = "vars";
// Limit handed to TUtf8Text::Left for log notes; the DAL then applies its own 253-character cut on
// insert.
constexpr std::size_t kLogTextLength = 255;

// Lengths are compared first, so "Var" and "VARS" differ without a scan; the unsigned char cast
// keeps bytes above 127 from reaching std::tolower as negative values.
bool EqualIgnoringCase(const std::string& left, const std::string& right) {
    return left.size() == right.size()
           && std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
                  return std::tolower(static_cast<unsigned char>(a))
                         == std::tolower(static_cast<unsigned char>(b));
              });
}

// Example: ("vars", "", "") gives "vars##"; the filter comes before the sort field, and both
// AddToSifrant and GetSifrant build keys in that order.
std::string CacheKey(const std::string& name, const std::string& filter,
                     const std::string& sortField) {
    return name + "#" + filter + "#" + sortField;
}

/// The row of the cached vars list whose VAR is `name` in any letter case.
std::optional<std::size_t> FindVarRow(const TDataset& list, const std::string& name) {
    // A list without a VAR column has no row to find, so it yields nullopt instead of failing.
    const auto varColumn = list.FindColumn("VAR");
    if (!varColumn)
        return std::nullopt;
    // Linear scan; when names differ only in letter case, the first row wins.
    for (std::size_t row = 0; row < list.RowCount(); ++row)
        if (EqualIgnoringCase(list.At(row, *varColumn).AsText(), name))
            return row;
    return std::nullopt;
}

/// A path that names its file plainly: a base name that is safe and no ".." anywhere on the
/// way, so a name handed in from a peer cannot climb out of the folder it was put into.
bool HasParentStep(const std::filesystem::path& path) {
    // Every component is checked, so "a/../b.txt" is refused even though its base name alone would
    // pass.
    for (const auto& part : path)
        if (part == "..")
            return true;
    return false;
}

// Both rules must hold; SafeBaseName returns nothing for a base name it rejects.
bool IsPlainFilePath(const std::filesystem::path& path) {
    return !HasParentStep(path) && SafeBaseName(path.filename().string()).has_value();
}

/// The file's modification time in local time; 1 January 1999 when it does not exist, so a
/// missing file is always older than the stored one.
TDateTime LocalFileTime(const std::filesystem::path& path) {
    // Any stat failure, not only a missing file, gives the fallback date.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return TDateTime::FromDate(1999, 1, 1);
    std::tm local{};
    // localtime_r fills the caller's struct instead of shared static storage; tm_year counts from
    // 1900 and tm_mon from 0, hence the offsets below.
    localtime_r(&info.st_mtime, &local);
    return TDateTime::FromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec);
}

/// Writes `content` next to `target` and renames it into place, so a crash or a full disk
/// leaves either the old file or the new one, never half of one.
bool WriteFileAtomically(const std::filesystem::path& target, const std::string& content) {
    auto temporary = target;
    // The process id keeps two processes writing the same target from sharing one temporary file,
    // e.g. "report.fr3" becomes "report.fr3.part4711".
    temporary += ".part" + std::to_string(::getpid());
    // O_TRUNC empties a leftover temporary of the same name; O_CLOEXEC keeps the descriptor out of
    // child processes.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    bool ok = true;
    // write may store fewer bytes than asked, so the loop advances by what it reports; EINTR means
    // a signal interrupted the call, which is simply retried.
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // fsync puts the bytes on disk before the rename, so the target name never points at data held
    // only in memory.
    ok = ok && ::fsync(fd) == 0;
    // close runs even after a failed write so the descriptor is not leaked, and its own error also
    // fails the result.
    ok = (::close(fd) == 0) && ok;
    std::error_code error;
    if (ok) {
        // Under POSIX, rename within one directory replaces the target in a single step.
        std::filesystem::rename(temporary, target, error);
        ok = !error;
    }
    // The temporary is removed on every failure after it was opened; the error-code form keeps
    // remove from throwing.
    if (!ok)
        std::filesystem::remove(temporary, error);
    return ok;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes unchanged, matching the stored Content.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching end of file sets eof and fail but not bad, so only a real read error counts as
    // failure.
    if (in.bad())
        return std::nullopt;
    return content;
}

} // namespace

// Taxes are read only when connected; otherwise taxHi_ and taxLo_ keep their initial values. Both
// GetVariable calls pass cached=false, so they read the table or the held copy before
// cacheEnabled_ is set.
TTableManager::TTableManager(TDbConnection& connection, const IClock& clock, bool holdVariables)
    : connection_(connection)
    , clock_(clock)
    , dal_(std::make_unique<TTableDAL>(connection))
    , routines_(connection)
    , holdVariables_(holdVariables) {
    if (connection_.Connected() && EnsureTaxes()) {
        const TDateTime now = Now();
        taxHi_ = GetTax("TAX_HI", now);
        taxLo_ = GetTax("TAX_LO", now);
    }
    // Caching is on only for the exact text "1"; the pager is on for anything but "0", including a
    // missing variable, which reads as "".
    cacheEnabled_ = GetVariable("ENABLE_CODELIST_CACHE", false) == "1";
    usePager_ = GetVariable("ENABLE_PAGER", false) != "0";
}

TTableManager::~TTableManager() = default;

TDateTime TTableManager::Now() const {
    return TDateTime::FromLocalSeconds(clock_.Now());
}

void TTableManager::SetSchemaAccount(std::string user, std::string password) {
    createUsr_ = std::move(user);
    createPass_ = std::move(password);
}

// A no-op until a sender has been installed.
void TTableManager::SendCommand(const std::string& command, const std::string& paramName,
                                const std::string& paramValue) {
    if (commandSender_)
        commandSender_(command, paramName, paramValue);
}

// --- variables -----------------------------------------------------------------------------

void TTableManager::HoldVariables() {
    holdVariables_ = true;
}

// Dropping the copy means the next hold reads the table afresh.
void TTableManager::ReleaseVariables() {
    holdVariables_ = false;
    heldVariables_.reset();
}

// The vars table is loaded lazily on first use and shared. A failed load leaves the copy null, so
// the call returns null, callers take their non-held path, and the next call tries again.
std::shared_ptr<TDataset> TTableManager::HeldVariables() {
    if (!holdVariables_ || !connection_.Connected())
        return nullptr;
    if (!heldVariables_) {
        heldVariables_ = dal_->SelectList(kVarsList, "", "");
        if (heldVariables_)
            LogMessage(1, "VARS held: " + std::to_string(heldVariables_->RowCount()) + " rows");
    }
    return heldVariables_;
}

// Nullopt both when the variable is absent and when the list lacks a VALUE column.
std::optional<std::string> TTableManager::HeldVariable(const std::string& name) {
    const auto list = HeldVariables();
    if (!list)
        return std::nullopt;
    const auto row = FindVarRow(*list, name);
    const auto valueColumn = list->FindColumn("VALUE");
    if (!row || !valueColumn)
        return std::nullopt;
    return list->At(*row, *valueColumn).AsText();
}

// Three paths, in order: the held copy when holding is on, a direct read when cached is false,
// otherwise the cached vars list. Absence or failure yields "".
std::string TTableManager::GetVariable(const std::string& name, bool cached) {
    if (!connection_.Connected())
        return {};
    if (HeldVariables()) {
        auto value = HeldVariable(name);
        if (!value)
            LogMessage(1, "Parameter \"" + name + "\" is missing.");
        return value.value_or(std::string());
    }
    if (!cached) {
        auto value = dal_->SelectVariable(name);
        if (!value) {
            LogMessage(TLogLevel::Debug, "Parameter \"" + name + "\" is missing.");
            return {};
        }
        return *value;
    }
    // With the cache off, FindCached is skipped and the whole vars table is loaded for this one
    // lookup, then released, because AddToSifrant ignores it.
    std::shared_ptr<TDataset> list =
        cacheEnabled_ ? FindCached(CacheKey(kVarsList, "", "")) : nullptr;
    if (list) {
        LogMessage(TLogLevel::Debug, "Cache VARS catch-up: " + name);
    } else {
        std::shared_ptr<TDataset> loaded = dal_->SelectList(kVarsList, "", "");
        if (!loaded)
            return {};
        // Kept only while the cache is on; otherwise released when `list` goes.
        AddToSifrant(loaded, kVarsList, "", "");
        LogMessage(TLogLevel::Debug, "Cache VARS DB load: " + name);
        list = std::move(loaded);
    }
    // The lookup here ignores letter case, while the direct read leaves it to the server's
    // collation.
    const auto row = FindVarRow(*list, name);
    if (!row)
        return {};
    const auto valueColumn = list->FindColumn("VALUE");
    return valueColumn ? list->At(*row, *valueColumn).AsText() : std::string{};
}

// Unlike GetVariable, this keeps "missing" apart from "": nullopt for no row. It never uses the
// list cache.
std::optional<std::string> TTableManager::FindVariable(const std::string& name) {
    if (!connection_.Connected())
        return std::nullopt;
    if (HeldVariables())
        return HeldVariable(name);
    return dal_->SelectVariable(name);
}

// A missing held variable gives "", matching the DAL's ReadVariable, where only a failed read
// gives nullopt.
std::optional<std::string> TTableManager::ReadVariable(const std::string& name) {
    if (!connection_.Connected())
        return std::nullopt;
    if (HeldVariables())
        return HeldVariable(name).value_or(std::string());
    return dal_->ReadVariable(name);
}

bool TTableManager::StoreVariable(const std::string& name, const std::string& value,
                                  bool refreshCache) {
    // For secret names the value stays out of the DAL's logs and out of the cache update message
    // below.
    const bool secret = vesk::IsSecretVariable(name);
    std::string error;
    if (!dal_->ReplaceVariable(name, value, secret, error)) {
        LogMessage(TLogLevel::Error, "VAR=" + name + ", error: " + error);
        return false;
    }
    // The in-memory copies are patched only after the table write succeeded, so they never show a
    // value the table lacks.
    if (heldVariables_) {
        const auto row = FindVarRow(*heldVariables_, name);
        // A new variable is not in the copy: the next read takes the table again.
        if (!row || !heldVariables_->MoveTo(*row)
            || !heldVariables_->SetField("VALUE", TFieldValue(value)))
            heldVariables_.reset();
    }
    if (!cacheEnabled_)
        return true;
    // refreshCache drops every cached vars list; RemoveSifrant sends a FLUSH_CACHE command through
    // the command sender for each list it removes.
    if (refreshCache) {
        LogMessage(TLogLevel::Debug, "Cache VARS flush: " + name);
        RemoveSifrant(kVarsList, "", true, "");
        return true;
    }
    LogMessage(TLogLevel::Debug,
               "Cache VARS update: " + name + " --> " + (secret ? "*****" : value));
    // Every cached vars list, not only the first: they all must agree with the table.
    for (auto& item : cache_) {
        if (item.CodeListName != kVarsList || !item.DS)
            continue;
        if (auto row = FindVarRow(*item.DS, name); row && item.DS->MoveTo(*row)) {
            if (!item.DS->SetField("VALUE", TFieldValue(value)))
                LogMessage(TLogLevel::Error, "Cache VARS update failed: " + name);
        }
    }
    return true;
}

bool TTableManager::SetVariable(const std::string& name, const std::string& value,
                                bool refreshCache) {
    return StoreVariable(name, value, refreshCache);
}

// A null pointer stores an empty value instead of constructing a std::string from it.
bool TTableManager::SetVariable(const std::string& name, const char* value, bool refreshCache) {
    return StoreVariable(name, value ? std::string(value) : std::string{}, refreshCache);
}

// Booleans are stored as "1" and "0", the form the constructor compares ENABLE_CODELIST_CACHE
// against.
bool TTableManager::SetVariable(const std::string& name, bool value, bool refreshCache) {
    return StoreVariable(name, value ? "1" : "0", refreshCache);
}

bool TTableManager::SetVariable(const std::string& name, int value, bool refreshCache) {
    return StoreVariable(name, std::to_string(value), refreshCache);
}

bool TTableManager::SetVariable(const std::string& name, std::int64_t value, bool refreshCache) {
    return StoreVariable(name, std::to_string(value), refreshCache);
}

// Float and date texts go through TLocaleFormat, so their stored form follows its formatting
// rules.
bool TTableManager::SetVariable(const std::string& name, float value, bool refreshCache) {
    return StoreVariable(name, TLocaleFormat::FloatToText(value), refreshCache);
}

bool TTableManager::SetVariable(const std::string& name, TDateTime value, bool refreshCache) {
    return StoreVariable(name, TLocaleFormat::FormatDateTime(value.ToLocalSeconds()), refreshCache);
}

// --- event log -------------------------------------------------------------------------------

void TTableManager::Log(const std::string& userLogin, int eventId, const std::string& text,
                        const std::string& appName, int eventType) {
    // Without a connection the event is dropped silently.
    if (!connection_.Connected())
        return;
    // Empty fields get fallbacks: "-" for the user, the application title for the app, and a fixed
    // text for the notes.
    const std::string user = userLogin.empty() ? "-" : userLogin;
    const std::string app = appName.empty() ? applicationTitle_ : appName;
    const std::string notes =
        text.empty() ? std::string("(brez informacij)") : TUtf8Text::Left(text, kLogTextLength);
    // The event log never reports its own failures.
    (void)dal_->InsertLog(user, eventId, eventType, app, notes);
}

// --- stored files ------------------------------------------------------------------------------

bool TTableManager::GetResource(const std::filesystem::path& path) {
    // Refuses paths with no file name or no stem, e.g. "reports/", whose filename is empty.
    if (path.empty() || path.filename().empty() || path.stem().empty())
        return false;
    const std::string shown = path.string();
    if (!IsPlainFilePath(path)) {
        LogMessage(TLogLevel::Warning, "(GetResource) Refused file name: " + shown);
        return false;
    }
    // The row is looked up by base name only, while the content is written to the full path given.
    const std::string fileName = path.filename().string();
    const TDateTime localTime = LocalFileTime(path);
    std::optional<TStoredFile> stored;
    if (!dal_->SelectFile(fileName, stored))
        return false;
    if (!stored) {
        LogMessage(TLogLevel::Warning, "(GetResource) Resource file " + shown + " not found.");
        return false;
    }
    // The stored file wins unless the local one is strictly newer; a row without LAST_CHANGED
    // compares as a default TDateTime. Example: local 10:00 against stored 09:00 is skipped, while
    // equal times download.
    if (localTime > stored->LastChanged.value_or(TDateTime{})) {
        LogMessage(TLogLevel::Debug, "(GetResource) Skipped update, older in DB...");
        return false;
    }
    LogMessage(TLogLevel::Info, "(GetResource) Get resource file: " + shown);
    // Empty stored content writes nothing but still reports success.
    if (!stored->Content.empty() && !WriteFileAtomically(path, stored->Content)) {
        LogMessage(TLogLevel::Error,
                   "(GetResource) Cannot write " + shown + ": " + std::strerror(errno));
        return false;
    }
    LogMessage(TLogLevel::Info, "(GetResource) Resource file transferred: " + shown);
    return true;
}

bool TTableManager::UpdateResource(const std::filesystem::path& path, bool force) {
    const std::string shown = path.string();
    LogMessage(TLogLevel::Info, "(SetResource) Uploading file: " + shown);
    // A path starting with "." is stored under its whole text, e.g. "./forms/a.fr3"; any other
    // path is stored under its base name, e.g. "/tmp/a.fr3" as "a.fr3". SetResource sends the same
    // name in its refresh notice.
    const std::string name = shown.starts_with(".") ? shown : path.filename().string();
    // ".." anywhere in the path, and anything that is not a regular file, is refused before
    // reading.
    if (name.empty() || HasParentStep(path))
        return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    auto content = ReadWholeFile(path);
    if (!content) {
        LogMessage(TLogLevel::Error, "(SetResource) Cannot read " + shown);
        return false;
    }
    // force decides whether an existing row is overwritten; without it, an existing row is kept
    // and the call still succeeds.
    return dal_->StoreFile(name, *content, force);
}

// Always overwrites; the refresh notice goes out only after the store succeeded.
bool TTableManager::SetResource(const std::filesystem::path& path, bool notify) {
    if (!UpdateResource(path, true))
        return false;
    if (notify) {
        const std::string shown = path.string();
        SendCommand("REFRESH_REPORT", "FileName",
                    shown.starts_with(".") ? shown : path.filename().string());
    }
    return true;
}

// Unlike UpdateResource, deletion always uses the base name and the stricter plain-path check.
bool TTableManager::DeleteResource(const std::filesystem::path& path, bool notify) {
    LogMessage(TLogLevel::Info, "(SetResource) Deleting file: " + path.string());
    const std::string name = path.filename().string();
    if (!IsPlainFilePath(path))
        return false;
    if (!dal_->DeleteFile(name))
        return false;
    if (notify)
        SendCommand("REFRESH_REPORT", "FileName", name);
    return true;
}

// --- tax rates -------------------------------------------------------------------------------

bool TTableManager::EnsureTaxes() {
    // Once loaded, taxes_ is kept; SaveTax writes the table without touching this copy.
    if (taxes_) {
        LogMessage(TLogLevel::Debug, "TAXES: Cache catch-up");
        return true;
    }
    auto rows = dal_->SelectTaxes();
    if (!rows)
        return false;
    taxes_ = std::move(*rows);
    LogMessage(TLogLevel::Debug, "TAXES: Cache DB load");
    return true;
}

double TTableManager::GetTax(const std::string& taxGroup, TDateTime date) {
    // Offline defaults exist only for TAX_HI and TAX_LO; any other group gets 0 when the rates
    // cannot be read.
    double offline = 0.0;
    if (taxGroup == "TAX_HI")
        offline = kOfflineTaxHi;
    else if (taxGroup == "TAX_LO")
        offline = kOfflineTaxLo;
    // A rate of 0 on a failed read would sell without VAT; the legal default is the lesser evil.
    if (!connection_.Connected() || !EnsureTaxes())
        return offline;
    // Rows run newest first within the group: the first one not after the date is valid;
    // a date before all of them takes the oldest.
    std::optional<double> lastSeen;
    // Example with one group's rows valid from day 200 (rate A) and day 100 (rate B), newest
    // first: day 150 skips A and returns B, and day 50 matches neither and returns B, the oldest
    // seen. A group with no rows returns 0.
    for (const auto& row : *taxes_) {
        if (row.TaxGroup != taxGroup)
            continue;
        if (row.ValidFrom.Days() <= date.Days())
            return row.Tax;
        lastSeen = row.Tax;
    }
    return lastSeen.value_or(0.0);
}

// Same selection as GetTax without defaults: nullopt when disconnected, when the read fails, or
// when the group has no rows.
std::optional<double> TTableManager::FindTax(const std::string& taxGroup, TDateTime date) {
    if (!connection_.Connected() || !EnsureTaxes())
        return std::nullopt;
    std::optional<double> lastSeen;
    for (const auto& row : *taxes_) {
        if (row.TaxGroup != taxGroup)
            continue;
        if (row.ValidFrom.Days() <= date.Days())
            return row.Tax;
        lastSeen = row.Tax;
    }
    return lastSeen;
}

double TTableManager::GetTaxHi(TDateTime date) {
    return GetTax("TAX_HI", date);
}

double TTableManager::GetTaxLo(TDateTime date) {
    return GetTax("TAX_LO", date);
}

// Returns one row per group valid today, in std::set order (names ascending); a group whose rows
// all start after today gives its oldest row.
std::vector<TTaxRow> TTableManager::TaxGroups() {
    std::vector<TTaxRow> valid;
    if (!connection_.Connected() || !EnsureTaxes())
        return valid;
    const TDateTime today = Now();
    std::set<std::string> groups;
    for (const auto& row : *taxes_)
        groups.insert(row.TaxGroup);
    for (const auto& group : groups) {
        const TTaxRow* chosen = nullptr;
        for (const auto& row : *taxes_) {
            if (row.TaxGroup != group)
                continue;
            chosen = &row;
            // Rows run newest first, so the break stops at the first row already valid; without a
            // break, chosen ends on the group's oldest row.
            if (row.ValidFrom.Days() <= today.Days())
                break;
        }
        if (chosen)
            valid.push_back(*chosen);
    }
    return valid;
}

bool TTableManager::SaveTax(const std::string& taxGroup, const std::string& description,
                            double rate) {
    // The new rate is valid from the manager's clock, not the server's time.
    return dal_->ReplaceTaxGroup(taxGroup, description, rate, Now());
}

// --- lookup lists and their cache ------------------------------------------------------------

std::shared_ptr<TDataset> TTableManager::FindCached(const std::string& key) {
    // Returns the first entry with the key and a non-empty dataset, rewound to its first row. The
    // dataset is shared, so every holder sees the same row position.
    for (auto item = cache_.begin(); item != cache_.end();) {
        if (item->Key != key) {
            ++item;
            continue;
        }
        if (item->DS && !item->DS->IsEmpty()) {
            item->DS->First();
            return item->DS;
        }
        // An emptied list is useless to every caller; drop it and look further.
        item = cache_.erase(item);
    }
    return nullptr;
}

TCachedDataset TTableManager::GetSifrant(const std::string& name, const std::string& filter,
                                         const std::string& sortField) {
    // Null whenever caching is off, so callers fall back to the database.
    if (!cacheEnabled_ || cache_.empty())
        return nullptr;
    return FindCached(CacheKey(name, filter, sortField));
}

void TTableManager::AddToSifrant(std::shared_ptr<TDataset> dataset, const std::string& name,
                                 const std::string& sortField, const std::string& filter) {
    if (!cacheEnabled_ || !dataset)
        return;
    // New entries are appended; a second load under the same key adds a second entry, and
    // FindCached keeps returning the older one.
    cache_.push_back({CacheKey(name, filter, sortField), name, std::move(dataset), Now()});
}

void TTableManager::RemoveSifrant(const std::string& name, const std::string& filter,
                                  bool removeAll, const std::string& sortField) {
    if (!cacheEnabled_)
        return;
    // removeAll matches by list name across every filter and sort field, and sends one FLUSH_CACHE
    // per entry removed.
    if (removeAll) {
        for (auto item = cache_.begin(); item != cache_.end();) {
            if (item->CodeListName != name) {
                ++item;
                continue;
            }
            item = cache_.erase(item);
            SendCommand("FLUSH_CACHE", "CodeList", name);
        }
        return;
    }
    const auto key = CacheKey(name, filter, sortField);
    // Without removeAll, only the newest entry under the exact key goes; std::next(item).base()
    // turns the reverse iterator into the forward iterator of that same element.
    for (auto item = cache_.rbegin(); item != cache_.rend(); ++item) {
        if (item->Key == key) {
            cache_.erase(std::next(item).base());
            return;
        }
    }
}

// Removes every entry of the list without sending a command, whatever cacheEnabled_ holds.
void TTableManager::FlushCodeList(const std::string& name) {
    std::erase_if(cache_, [&](const TCacheItem& item) { return item.CodeListName == name; });
}

// With filterIsSql the filter is a WHERE condition; otherwise it is text searched with LIKE in
// every non-date column. On failure the first form returns null and the second an empty dataset,
// which its callers can iterate without a null check.
TCachedDataset TTableManager::Load_2(TAppTableType type, const std::string& filter,
                                     const std::string& orderBy, bool filterIsSql) {
    auto failed = [filterIsSql]() -> TCachedDataset {
        return filterIsSql ? nullptr : std::make_shared<const TDataset>();
    };
    const TAppTable* table = TAppTable::Find(type);
    if (!table)
        return failed();
    const std::string name = table->SqlName();
    if (auto cached = GetSifrant(name, filter, "")) {
        LogMessage(TLogLevel::Debug, "Cache catch-up: " + name + "#" + filter);
        return cached;
    }
    if (!connection_.Connected())
        return failed();
    std::unique_ptr<TDataset> loaded;
    if (filterIsSql) {
        loaded = dal_->SelectList(name, filter, orderBy);
    } else {
        const auto columns = GetTableColumns(name, true);
        if (columns.empty())
            return failed();
        loaded = dal_->SearchList(name, columns, filter, orderBy);
    }
    if (!loaded)
        return failed();
    std::shared_ptr<TDataset> shared = std::move(loaded);
    // Stored with an empty sort field, matching the key GetSifrant builds above; AddToSifrant
    // takes the sort field before the filter, the reverse of GetSifrant.
    AddToSifrant(shared, name, "", filter);
    LogMessage(TLogLevel::Debug, "Cache DB load: " + name + "#" + filter);
    return shared;
}

std::unique_ptr<TDataset> TTableManager::Load(TAppTableType type, const std::string& fieldName,
                                              const std::string& orderBy,
                                              const std::string& filter) {
    const TAppTable* table = TAppTable::Find(type);
    if (!table || !connection_.Connected())
        return nullptr;
    // Uncached. The DAL compares fieldName with filter by equality, or by LIKE when the filter
    // holds "%".
    return dal_->SelectByField(table->SqlName(), fieldName, filter, orderBy);
}

std::vector<std::string> TTableManager::GetTableColumns(const std::string& tableName,
                                                        bool skipDates) {
    // Names are folded to lower case, so "Users" and "users" share one entry and the server is
    // asked with the lowered name.
    std::string key = tableName;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto known = tableColumns_.find(key);
    if (known == tableColumns_.end()) {
        auto names = dal_->ShowColumns(key);
        if (!names)
            return {};
        std::vector<std::string> quoted;
        for (const auto& name : *names)
            quoted.push_back("`" + name + "`");
        // Column lists are kept for the object's lifetime, quoted in backticks for use in SQL; a
        // failed read is not stored and is retried next time.
        known = tableColumns_.emplace(key, std::move(quoted)).first;
    }
    std::vector<std::string> columns;
    for (const auto& name : known->second)
        if (!skipDates || AsciiUpper(name).find("DATE") == std::string::npos)
            columns.push_back(name);
    return columns;
}

std::vector<std::string> TTableManager::DatasetToList(bool noDuplicates, bool includeBlank,
                                                      const std::string& filter,
                                                      const std::string& field,
                                                      const std::string& table) {
    // Example with values "a", "b", "a": noDuplicates gives "a", "b" in first-seen order,
    // otherwise all three. includeBlank adds one "" only when the result is empty; a failed read
    // returns an empty list regardless.
    auto values = dal_->SelectColumnValues(table, field, filter);
    if (!values)
        return {};
    std::vector<std::string> list;
    std::set<std::string> seen;
    for (auto& value : *values)
        if (!noDuplicates || seen.insert(value).second)
            list.push_back(std::move(value));
    if (list.empty() && includeBlank)
        list.emplace_back();
    return list;
}

// --- other operations ------------------------------------------------------------------------

std::int64_t TTableManager::GetMax(const std::string& table, const std::string& field,
                                   const std::string& filter) {
    // Failure, a bad name and an empty table all read as 0.
    return dal_->SelectMax(table, field, filter).value_or(0);
}

std::string TTableManager::ExecSql(const std::string& sql) {
    return dal_->ExecSql(sql).value_or(std::string{});
}

TDateTime TTableManager::GetServerTime() {
    // Falls back to the local clock when disconnected or when the query fails, so callers always
    // get a time.
    if (auto time = connection_.Connected() ? dal_->SelectServerTime(false) : std::nullopt)
        return *time;
    return Now();
}

TDateTime TTableManager::GetServerUtcTime() {
    if (auto time = connection_.Connected() ? dal_->SelectServerTime(true) : std::nullopt)
        return *time;
    const auto utc = clock_.UtcNow();
    // The UTC instant is turned into a TDateTime as if it were local time, so the result carries
    // UTC wall-clock figures.
    return TDateTime::FromLocalSeconds(std::chrono::local_seconds{utc.time_since_epoch()});
}

std::int64_t TTableManager::GetNextTaxCounter(const std::string& premises,
                                              const std::string& device) {
    // Counters are kept per business year, read without the list cache; a missing counter logs an
    // error and returns 0.
    const auto year = GetVariable("BUSINESS_YEAR", false);
    auto next = routines_.GetNextDocFursId(year, premises, device);
    if (!next) {
        LogMessage(TLogLevel::Error, "(GetNextTaxCounter) Števec na FURS " + premises + "/" + device
                                         + " ne obstaja!");
        return 0;
    }
    return *next;
}

bool TTableManager::SendSMS(const std::string& phoneNumber, const std::string& text) {
    return routines_.VelmoraSendSms(phoneNumber, text);
}

std::int64_t TTableManager::FindZip(const std::string& zip) {
    // An empty code skips the query; 0 also covers a failed query.
    if (zip.empty())
        return 0;
    return dal_->FindZip(zip).value_or(0);
}

std::int64_t TTableManager::SaveZip(std::int64_t id, const std::string& zip, std::int64_t countryId,
                                    const std::string& country, const std::string& city) {
    return dal_->SaveZip(id, zip, countryId, country, city).value_or(0);
}

std::int64_t TTableManager::SaveCategory(std::int64_t id, const std::string& description,
                                         std::int64_t index, std::int64_t color,
                                         const std::vector<std::string>& params, bool isPublic,
                                         std::int64_t parentId) {
    std::string paramText;
    // Joins with commas, e.g. {"x", "y"} becomes "x,y".
    for (const auto& param : params)
        paramText += (paramText.empty() ? "" : ",") + param;
    return dal_->SaveCategory(id, description, index, color, paramText, isPublic, parentId)
        .value_or(0);
}

// Builds a queue request stamped with the local clock. It either inserts the request under a new
// UNIQ or replaces the item's row. The two refusals below also return false, but without logging.
bool TTableManager::AddIdToCache(std::int64_t id, TWebShopCategory category, TWebShopAction action,
                                 bool justOnce) {
    LogMessage(TLogLevel::Info, "AsyncAddToCache: Starting...");
    auto fail = [](const std::string& step, const std::string& error) {
        LogMessage(TLogLevel::Error, "WebShop error: Step" + step + ", " + error);
        return false;
    };
    if (!connection_.Connected())
        return fail("Start", "not connected");
    TWebShopRequest request;
    request.EntryTime = Now();
    request.ItemId = id;
    request.ItemCategory = category;
    request.Action = action;
    request.JustOnce = justOnce;

    std::string error;
    // With justOnce, an item that already has an open request is not queued again.
    if (request.JustOnce) {
        auto open = dal_->CountOpenWebShopRequests(request.ItemCategory, request.ItemId, error);
        if (!open)
            return fail("Count", error);
        if (*open > 0)
            return false; // an open request for the same thing is already queued
    }
    // A delete needs an existing item id.
    if (request.Action == TWebShopAction::wsaDelete && request.ItemId <= 0)
        return false;
    if (request.ItemId < 1) {
        // A new entry of the queue: inserted under "largest + 1", never replacing the entry
        // another workstation queued under the same number.
        request.Action = TWebShopAction::wsaAdd;
        std::string step;
        if (!dal_->InsertWebShopRequest(request, step, error))
            return fail(step, error);
        return true;
    }
    if (!dal_->ReplaceWebShopRequest(request, error))
        return fail("Insert request", error);
    return true;
}

} // namespace vesk
