/*
 * Keeps track of who is working at the till. CheckUser makes a new TUser for every PIN attempt and
 * keeps it in checked_, so pointers it has returned stay valid for the manager's life. FillGroups
 * sets rights from groups_, which LoadGroups reads once and CheckUser clears. Load builds users by
 * login, answering with clones of the current user or of cache_ and remembering missing logins in
 * unknown_. UseOperator makes a current user known by name only, and CurrentIsComplete keeps such
 * users out of the shortcuts in Load and RealName.
 */
#include "users/TUserManager.h"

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

bool SameTextIgnoringCase(const std::string& left, const std::string& right) {
    // Only ASCII A to Z are folded, so other bytes, including UTF-8 letters, must match exactly;
    // the lengths must also be equal.
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        return lower(a) == lower(b);
    });
}

constexpr const char* kWrongUser = "Napačen uporabnik ali geslo";
constexpr const char* kUserNotActive = "Uporabnik ni aktiven";
constexpr const char* kUserLoggedIn = "Uporabnik se je prijavil";

} // namespace

TUserManager::TUserManager(TDbConnection& connection, const IClock& clock, bool diagnosticMode)
    : dal_(connection)
    , clock_(clock)
    , diagnosticMode_(diagnosticMode) {
    // checked_[0] is the empty, inactive user that LogOff returns to, so it must stay first.
    checked_.push_back(std::make_unique<TUser>());
    current_ = checked_.back().get();
}

TUserManager::~TUserManager() = default;

TUser* TUserManager::CheckUser(const std::string& pin, const std::string& database,
                               bool useCompression) {
    // Each attempt adds a new user rather than reusing one, so pointers handed out by earlier
    // checks stay valid.
    checked_.push_back(std::make_unique<TUser>());
    TUser& user = *checked_.back();
    user.PasswordPOS = pin;
    try {
        std::string error;
        // A failure here or in the PIN read throws into the catch below, which clears the user's
        // rights and stores the message.
        if (!dal_.SelectDatabase(database, error))
            throw std::runtime_error(error);
        // These are stored before the PIN is read, so Database() reports the selected database
        // even when the check then fails.
        database_ = database;
        wantsCompression_ = useCompression;
        user.Db = database;
        user.WantsCompression = useCompression;

        const auto rows = dal_.FindByPin(pin, error);
        if (!rows)
            throw std::runtime_error(error);
        if (rows->empty())
            throw std::runtime_error(std::string("No such user (") + kPinMask + ")!");

        // Several rows may match in the server's comparison. An active row is preferred, and
        // otherwise the last row decides; for example, rows (inactive, active, inactive) pick the
        // second.
        const auto active = std::find_if(rows->begin(), rows->end(),
                                         [](const TUserRow& row) { return row.Active; });
        const TUserRow& row = active != rows->end() ? *active : rows->back();

        // Set first so that each early return below reports a wrong user or PIN.
        lastResultInfo_ = kWrongUser;
        if (row.Login.empty())
            return &user;
        user.Username = row.Login;
        user.Password = row.Pass;
        // The server's comparison may ignore case and trailing blanks; the PIN must match
        // exactly.
        user.Active = row.PosPass == pin;
        if (!user.Active)
            return &user;

        user.RealName = row.RealName;
        // Until here Active only meant that the PIN matched exactly; now it takes the row's flag.
        // An inactive user still has its groups filled but gets kUserNotActive.
        user.Active = row.Active;
        user.LastLogin = TDateTime::FromLocalSeconds(clock_.Now());
        user.TaxId = row.TaxId;
        user.IsReadOnly = row.ReadOnly;
        // Dropping the stored memberships makes every PIN check read them again.
        groups_.reset();
        FillGroups(user);
        if (user.Active) {
            // A failed timestamp update is only logged, and the login still succeeds with the
            // clock's time already set above.
            if (!dal_.StoreLastLogin(row.Login))
                LogMessage(3, "(CheckUser) LAST_LOGIN not stored for " + row.Login);
            if (tables_)
                tables_->Log(row.Login, 1, kUserLoggedIn, applicationTitle_, 1);
        } else {
            lastResultInfo_ = kUserNotActive;
        }
    } catch (const std::exception& failure) {
        // On any failure the user loses its name, activity and rights; fields set earlier, such as
        // Db, may remain.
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
    // A read happens only when nothing is stored. A failed read leaves groups_ empty, so the next
    // call tries again.
    if (!groups_)
        groups_ = dal_.LoadGroups();
    return groups_.has_value();
}

void TUserManager::FillGroups(TUser& user) {
    // Rights are reset first, so a failed group read leaves the user with none.
    user.MemberOf.clear();
    user.Level = 0;
    user.IsAdmin = user.IsPower = user.IsDeveloper = false;
    if (!LoadGroups())
        return;
    for (const auto& group : *groups_) {
        if (!SameTextIgnoringCase(group.Login, user.Username))
            continue;
        user.MemberOf.push_back(group.Description);
        // Level becomes the highest positive group level; for example, levels 2, 5 and -1 give 5.
        if (group.Level > 0 && static_cast<unsigned>(group.Level) > user.Level)
            user.Level = static_cast<unsigned>(group.Level);
        user.IsAdmin = user.IsAdmin || group.GroupId == TUser::kAdminGroup;
        user.IsPower = user.IsPower || group.GroupId == TUser::kPowerGroup;
        user.IsDeveloper = user.IsDeveloper || group.GroupId == TUser::kDeveloperGroup;
    }
}

bool TUserManager::IsInGroup(const TUser& user, int groupId) {
    if (!LoadGroups())
        return false;
    return std::any_of(groups_->begin(), groups_->end(), [&](const TUserGroupRow& group) {
        return group.GroupId == groupId && SameTextIgnoringCase(group.Login, user.Username);
    });
}

std::unique_ptr<TUser> TUserManager::Load(const std::string& userName, bool useCache) {
    // Diagnostic mode forces a database read on every call, even for logins already found missing.
    const bool cacheAllowed = useCache && !diagnosticMode_;
    // The current user answers only when it came from a full read, not from UseOperator.
    if (cacheAllowed && CurrentIsComplete() && !userName.empty() && current_->Username == userName)
        return current_->Clone();
    if (cacheAllowed) {
        for (const auto& cached : cache_) {
            if (cached->Username == userName) {
                LogMessage(1, "User loadad from cache: " + userName);
                return cached->Clone();
            }
        }
        // unknown_ is consulted only when caching is allowed, but every miss below adds to it.
        if (std::find(unknown_.begin(), unknown_.end(), userName) != unknown_.end())
            return nullptr;
    }
    const auto row = dal_.FindByLogin(userName);
    // A failed read is not recorded in unknown_, so the next call retries it.
    if (!row)
        return nullptr;
    if (row->Login.empty()) {
        unknown_.push_back(userName);
        return nullptr;
    }
    auto user = std::make_unique<TUser>();
    user->Username = row->Login;
    user->Password = row->Pass;
    user->PasswordPOS = row->PosPass;
    user->RealName = row->RealName;
    user->Active = row->Active;
    user->LastLogin = row->LastLogin;
    user->TaxId = row->TaxId;
    user->IsReadOnly = row->ReadOnly;
    FillGroups(*user);
    // The cache keeps its own clone, so the caller may change or drop the returned user.
    cache_.push_back(user->Clone());
    return user;
}

TUser* TUserManager::UseOperator(const std::string& login) {
    // Kept in checked_ like CheckUser's users, so the pointer lives as long as the manager.
    checked_.push_back(std::make_unique<TUser>());
    TUser* user = checked_.back().get();
    user->Username = login;
    user->Active = true;
    current_ = user;
    // Only the name is known: what else the row holds is read when asked for.
    operators_.push_back(user);
    return user;
}

bool TUserManager::CurrentIsComplete() const {
    // A null current user never counts as complete.
    return current_
           && std::find(operators_.begin(), operators_.end(), current_) == operators_.end();
}

std::optional<std::string> TUserManager::RealName(const std::string& login) {
    if (CurrentIsComplete() && !login.empty() && current_->Username == login)
        return current_->RealName;
    auto user = Load(login, true);
    if (!user)
        return std::nullopt;
    return user->RealName;
}

std::optional<std::string> TUserManager::TaxId(const std::string& login) {
    // There is no current-user shortcut here, but Load with its cache may still answer from the
    // current user.
    auto user = Load(login, true);
    if (!user)
        return std::nullopt;
    return user->TaxId;
}

std::unique_ptr<TUser> TUserManager::New() const {
    // One generator per thread, seeded once, so New can stay const and threads share no generator
    // state.
    static thread_local std::mt19937 generator{std::random_device{}()};
    auto user = std::make_unique<TUser>();
    user->Active = true;
    // The bounds are inclusive, from 0 to 998, and the PIN is decimal text without leading zeros;
    // for example, 7 becomes "7".
    user->PasswordPOS = std::to_string(std::uniform_int_distribution<int>(0, 998)(generator));
    return user;
}

} // namespace vesk
