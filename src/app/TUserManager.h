#pragma once
// The operators of the shared database: the PIN check of the login, users loaded by name
// (with a cache) and group membership.

#include "app/TUser.h"

#include <memory>
#include <string>
#include <vector>

namespace vesk {

class IClock;
class TDbConnection;
class TQuery;
class TTableManager;

class TUserManager {
public:
    /// Shown instead of the typed PIN wherever the outcome of a check is written.
    static constexpr const char* kPinMask = "****";

    /// Creates the empty current user (not active). `connection` and `clock` are not owned.
    /// `diagnosticMode` turns the cache of `Load` off.
    TUserManager(TDbConnection& connection, const IClock& clock, bool diagnosticMode);
    ~TUserManager();
    TUserManager(const TUserManager&) = delete;
    TUserManager& operator=(const TUserManager&) = delete;

    /// The table manager that receives the login event row; not owned, may be null (then
    /// no event row is written).
    void SetTableManager(TTableManager* tables) { tables_ = tables; }
    /// Written to the event row as the application name.
    void SetApplicationTitle(std::string title) { applicationTitle_ = std::move(title); }

    /// The PIN check. Always returns a user, owned by the manager until it is destroyed; it is
    /// active only when exactly this PIN belongs to an active user. `LastResultInfo()` tells
    /// why not. Never raises; the PIN never reaches a log line or the result text.
    TUser* CheckUser(const std::string& pin, const std::string& database, bool useCompression);

    /// The user `userName`; with `useCache` (ignored in diagnostic mode) a copy of the current
    /// or a cached user. Null when there is no such user or the read failed.
    [[nodiscard]] std::unique_ptr<TUser> Load(const std::string& userName, bool useCache);

    /// An active placeholder user without name or password and a random PIN 0..998.
    [[nodiscard]] std::unique_ptr<TUser> New() const;

    /// Whether `user` (its login, in any case) belongs to group `groupId`.
    [[nodiscard]] bool IsInGroup(const TUser& user, int groupId);

    [[nodiscard]] TUser& CurrentUser() { return *current_; }
    /// Makes `user` (owned by this manager: the empty user or a CheckUser result) current.
    void SetCurrentUser(TUser* user) { current_ = user; }

    /// The outcome of the last check in Slovenian (the screen translates it when shown).
    [[nodiscard]] const std::string& LastResultInfo() const { return lastResultInfo_; }
    [[nodiscard]] const std::string& Database() const { return database_; }
    [[nodiscard]] bool WantsCompression() const { return wantsCompression_; }

private:
    [[nodiscard]] bool SelectDatabase(const std::string& database, std::string& error);
    [[nodiscard]] bool LoadGroups();
    void FillGroups(TUser& user);
    void FillFromRow(TUser& user, const TQuery& row) const;

    TDbConnection& connection_;
    const IClock& clock_;
    bool diagnosticMode_;
    TTableManager* tables_ = nullptr;
    std::string applicationTitle_ = "VeskPOS";
    std::string lastResultInfo_;
    std::string database_;
    bool wantsCompression_ = false;
    std::vector<std::unique_ptr<TUser>> checked_;
    std::vector<std::unique_ptr<TUser>> cache_;
    TUser* current_ = nullptr;
    std::unique_ptr<TQuery> groups_;
};

} // namespace vesk
