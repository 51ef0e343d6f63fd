/*
 * Checks login PINs against the users table, loads users by login with a cache, and resolves group
 * rights from one user_roles query. That query is held in groups_ and reused until CheckUser
 * closes it. Every user CheckUser creates is owned by checked_ for the manager's lifetime, so
 * returned pointers and current_ stay valid. Load returns clones, never the cached objects
 * themselves.
 */
#include "app/TUserManager.h"

#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "data/TQuery.h"
#include "data/TTableManager.h"
#include "log/Log.h"
#include "platform/IClock.h"

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace vesk {

namespace {

// ASCII-only case folding; strings of different length are never equal.
bool SameTextIgnoringCase(const std::string& left, const std::string& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        return lower(a) == lower(b);
    });
}

// Slovenian result texts, kept in LastResultInfo() and the event row.
constexpr const char* kWrongUser = "Napačen uporabnik ali geslo";
constexpr const char* kUserNotActive = "Uporabnik ni aktiven";
constexpr const char* kUserLoggedIn = "Uporabnik se je prijavil";

} // namespace

TUserManager::TUserManager(TDbConnection& connection, const IClock& clock, bool diagnosticMode)
    : connection_(connection)
    , clock_(clock)
    , diagnosticMode_(diagnosticMode) {
    // The first owned user is the empty current user, so CurrentUser() has an object from
    // construction on.
    checked_.push_back(std::make_unique<TUser>());
    current_ = checked_.back().get();
}

TUserManager::~TUserManager() = default;

bool TUserManager::SelectDatabase(const std::string& database, std::string& error) {
    // An empty name keeps whatever database the connection already uses.
    if (database.empty())
        return true;
    // Through the client call, not a "Use" statement built from the name: the name comes
    // from settings and must not be able to change what runs.
    if (!connection_.Connected() || mysql_select_db(connection_.Handle(), database.c_str()) != 0) {
        error = connection_.Connected() ? std::string(mysql_error(connection_.Handle()))
                                        : std::string("Not connected to the database");
        return false;
    }
    return true;
}

TUser* TUserManager::CheckUser(const std::string& pin, const std::string& database,
                               bool useCompression) {
    // A fresh user per call; earlier results stay alive in checked_, so pointers handed out before
    // remain usable.
    checked_.push_back(std::make_unique<TUser>());
    TUser& user = *checked_.back();
    user.PasswordPOS = pin;
    try {
        std::string error;
        if (!SelectDatabase(database, error))
            throw std::runtime_error(error);
        // Stored only after the database was selected, so a failed selection keeps the previous
        // values.
        database_ = database;
        wantsCompression_ = useCompression;
        user.Db = database;
        user.WantsCompression = useCompression;

        auto query =
            NewQuery("CheckUser", &connection_, "Select * From users Where POS_PASS = :POS_PASS");
        query->SetParam("POS_PASS", pin);
        query->SetParamSecret("POS_PASS");
        if (!ExecQueryParam(query.get()))
            throw std::runtime_error(query->LastError());
        // The mask replaces the PIN, because this text ends up in LastResultInfo() and the log
        // through the catch below.
        if (query->RowCount() == 0)
            throw std::runtime_error(std::string("No such user (") + kPinMask + ")!");

        // Several rows may share a PIN. The first with ACTIVE "1" wins, otherwise the last row.
        // Example: inactive, active, active picks row 1.
        std::size_t chosen = query->RowCount() - 1;
        for (std::size_t row = 0; row < query->RowCount(); ++row) {
            if (query->MoveTo(row) && query->AsText("ACTIVE") == "1") {
                chosen = row;
                break;
            }
        }
        (void)query->MoveTo(chosen);

        // Preset so the two early returns below leave the "wrong user or password" text.
        lastResultInfo_ = kWrongUser;
        const std::string login = query->AsText("LOGIN");
        if (login.empty())
            return &user;
        user.Username = login;
        user.Password = query->AsText("PASS");
        // The server's comparison may ignore case and trailing blanks; the PIN must match
        // exactly.
        user.Active = query->AsText("POS_PASS") == pin;
        if (!user.Active)
            return &user;

        user.RealName = query->AsText("REAL_NAME");
        // Active is recomputed from the ACTIVE column once the PIN matched exactly.
        user.Active = query->AsText("ACTIVE") == "1";
        user.LastLogin = TDateTime::FromLocalSeconds(clock_.Now());
        user.TaxId = query->AsText("TAX_ID");
        user.IsReadOnly = query->AsText("READ_ONLY") == "1";
        // Closing the cached group query makes FillGroups run it again, so membership changes
        // since the last login are seen.
        if (groups_)
            groups_->Close();
        FillGroups(user);
        if (user.Active) {
            auto update = NewQuery("CheckUser", &connection_,
                                   "Update users Set LAST_LOGIN = Now() Where LOGIN = :LOGIN");
            update->SetParam("LOGIN", login);
            // A failed LAST_LOGIN update is only logged; the login still succeeds.
            if (!ExecQueryParam(update.get()))
                LogMessage(3, "(CheckUser) LAST_LOGIN not stored for " + login);
            if (tables_)
                tables_->Log(login, 1, kUserLoggedIn, applicationTitle_, 1);
        } else {
            lastResultInfo_ = kUserNotActive;
        }
    } catch (const std::exception& failure) {
        // Any failure leaves the returned user inactive and without rights; the exception's text
        // becomes LastResultInfo().
        user.RealName.clear();
        user.Active = false;
        user.MemberOf.clear();
        user.IsAdmin = user.IsPower = user.IsDeveloper = false;
        user.Level = 0;
        lastResultInfo_ = failure.what();
        LogMessage(3, "(CheckUser) " + lastResultInfo_);
    }
    return &user;
}

bool TUserManager::LoadGroups() {
    // An active query is reused as is; otherwise it is recreated and run once for all logins.
    if (groups_ && groups_->Active())
        return true;
    groups_ = NewQuery("UserGroups", &connection_);
    return ExecQuery(groups_.get(), "Select r.login, r.`group` As GROUP_ID, g.DESCRIPTION, g.LEVEL "
                                    "From user_roles r Join user_groups g On g.ID = r.`group` "
                                    "Order By r.login, r.`group`");
}

void TUserManager::FillGroups(TUser& user) {
    // Rights are reset first, so a failed group load leaves the user with none.
    user.MemberOf.clear();
    user.Level = 0;
    user.IsAdmin = user.IsPower = user.IsDeveloper = false;
    if (!LoadGroups())
        return;
    for (std::size_t row = 0; row < groups_->RowCount(); ++row) {
        (void)groups_->MoveTo(row);
        if (!SameTextIgnoringCase(groups_->AsText("login"), user.Username))
            continue;
        user.MemberOf.push_back(groups_->AsText("DESCRIPTION"));
        const auto level = groups_->AsInt64("LEVEL");
        // Level is the highest positive LEVEL among the user's groups: levels 3 and 5 give 5,
        // while 0 or negative levels are skipped.
        if (level > 0 && static_cast<unsigned>(level) > user.Level)
            user.Level = static_cast<unsigned>(level);
        const auto group = groups_->AsInt64("GROUP_ID");
        // The flags are ORed over all matching rows, so one matching group row is enough to set a
        // flag.
        user.IsAdmin = user.IsAdmin || group == TUser::kAdminGroup;
        user.IsPower = user.IsPower || group == TUser::kPowerGroup;
        user.IsDeveloper = user.IsDeveloper || group == TUser::kDeveloperGroup;
    }
}

bool TUserManager::IsInGroup(const TUser& user, int groupId) {
    if (!LoadGroups())
        return false;
    for (std::size_t row = 0; row < groups_->RowCount(); ++row) {
        (void)groups_->MoveTo(row);
        if (groups_->AsInt64("GROUP_ID") == groupId
            && SameTextIgnoringCase(groups_->AsText("login"), user.Username))
            return true;
    }
    return false;
}

// Copies the users-table columns; group rights are not filled here.
void TUserManager::FillFromRow(TUser& user, const TQuery& row) const {
    user.Username = row.AsText("LOGIN");
    user.Password = row.AsText("PASS");
    user.PasswordPOS = row.AsText("POS_PASS");
    user.RealName = row.AsText("REAL_NAME");
    user.Active = row.AsText("ACTIVE") == "1";
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // A NULL LAST_LOGIN, or one with fewer than three date fields, leaves LastLogin untouched; a
    // date alone gives time 0:00:00.
    if (auto lastLogin = row.AsOptionalText("LAST_LOGIN");
        lastLogin
        && std::sscanf(lastLogin->c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute,
                       &second)
               >= 3)
        user.LastLogin = TDateTime::FromDate(year, month, day, hour, minute, second);
    user.TaxId = row.AsText("TAX_ID");
    user.IsReadOnly = row.AsText("READ_ONLY") == "1";
}

std::unique_ptr<TUser> TUserManager::Load(const std::string& userName, bool useCache) {
    // Diagnostic mode always reads from the database.
    const bool cacheAllowed = useCache && !diagnosticMode_;
    if (cacheAllowed && current_ && !userName.empty() && current_->Username == userName)
        return current_->Clone();
    // cache_ only grows; the first entry with the name is returned, even if the database changed
    // since.
    if (cacheAllowed) {
        for (const auto& cached : cache_) {
            if (cached->Username == userName) {
                LogMessage(1, "User loadad from cache: " + userName);
                return cached->Clone();
            }
        }
    }
    auto query = NewQuery("LoadUser", &connection_, "Select * From users Where LOGIN = :LOGIN");
    query->SetParam("LOGIN", userName);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return nullptr;
    query->First();
    // A row with an empty LOGIN counts as no user.
    if (query->AsText("LOGIN").empty())
        return nullptr;
    auto user = std::make_unique<TUser>();
    FillFromRow(*user, *query);
    FillGroups(*user);
    // The cache keeps its own clone, so the caller may change or drop the returned user.
    cache_.push_back(user->Clone());
    return user;
}

std::unique_ptr<TUser> TUserManager::New() const {
    // Seeded once per thread. The PIN is a decimal number without leading zeros, e.g. "7" or
    // "998".
    static thread_local std::mt19937 generator{std::random_device{}()};
    auto user = std::make_unique<TUser>();
    user->Active = true;
    user->PasswordPOS = std::to_string(std::uniform_int_distribution<int>(0, 998)(generator));
    return user;
}

} // namespace vesk
