#pragma once
// The operators of the shared database: the PIN check of the login, users loaded by name
// (with a cache) and group membership.

#include "users/TUser.h"
#include "users/TUserDAL.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class IClock;
class TDbConnection;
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
    /// Makes an active operator of `login` current without a PIN check or a database read:
    /// the administrator's tools and tests act in the name of a login they were given.
    TUser* UseOperator(const std::string& login);
    /// The empty, inactive user becomes current again.
    void LogOff() { current_ = checked_.front().get(); }
    /// The real name of `login`; the current user's without a read. None when there is no
    /// such user.
    [[nodiscard]] std::optional<std::string> RealName(const std::string& login);
    /// The tax number of `login` (for fiscal invoices); none when there is no such user.
    [[nodiscard]] std::optional<std::string> TaxId(const std::string& login);

    /// The outcome of the last check in Slovenian (the screen translates it when shown).
    [[nodiscard]] const std::string& LastResultInfo() const { return lastResultInfo_; }
    [[nodiscard]] const std::string& Database() const { return database_; }
    [[nodiscard]] bool WantsCompression() const { return wantsCompression_; }

private:
    [[nodiscard]] bool LoadGroups();
    /// False while the current user is one of UseOperator's, known by name only.
    [[nodiscard]] bool CurrentIsComplete() const;
    void FillGroups(TUser& user);

    TUserDAL dal_;
    const IClock& clock_;
    bool diagnosticMode_;
    TTableManager* tables_ = nullptr;
    std::string applicationTitle_ = "VeskPOS";
    std::string lastResultInfo_;
    std::string database_;
    bool wantsCompression_ = false;
    std::vector<std::unique_ptr<TUser>> checked_;
    std::vector<std::unique_ptr<TUser>> cache_;
    /// Logins looked for and not found, so the cached look-ups do not ask again.
    std::vector<std::string> unknown_;
    TUser* current_ = nullptr;
    std::vector<const TUser*> operators_; ///< made by UseOperator
    /// The memberships, read once and again before every PIN check.
    std::optional<std::vector<TUserGroupRow>> groups_;
};

} // namespace vesk
