#pragma once
// The SQL over the operators of the shared database: `users`, `user_roles` and
// `user_groups`. Nothing else in the till reads these tables.

#include "data/TDateTime.h"

#include <optional>
#include <string>
#include <vector>

namespace vesk {

class TDbConnection;

/// One row of `users` as the till reads it.
struct TUserRow {
    std::string Login;
    std::string Pass;
    std::string PosPass;
    std::string RealName;
    bool Active = false;
    TDateTime LastLogin; ///< zero when the column is empty
    std::string TaxId;
    bool ReadOnly = false;
};

/// One membership of a login in a group, with the group's description and level.
struct TUserGroupRow {
    std::string Login;
    int GroupId = 0;
    std::string Description;
    long long Level = 0;
};

class TUserDAL {
public:
    /// `connection` is not owned.
    explicit TUserDAL(TDbConnection& connection);

    /// Makes `database` the session's database (empty: unchanged). False with `error` set.
    [[nodiscard]] bool SelectDatabase(const std::string& database, std::string& error);
    /// Every row whose `POS_PASS` is `pin` in the server's comparison; nullopt when the read
    /// failed (`error` set). The PIN is bound as a secret, never logged.
    [[nodiscard]] std::optional<std::vector<TUserRow>> FindByPin(const std::string& pin,
                                                                 std::string& error);
    /// The row of `login`; a row with an empty `Login` when there is none, nullopt when the
    /// read failed.
    [[nodiscard]] std::optional<TUserRow> FindByLogin(const std::string& login);
    /// Sets `LAST_LOGIN` to the server's time.
    [[nodiscard]] bool StoreLastLogin(const std::string& login);
    /// Every membership, ordered by login and group; nullopt when the read failed.
    [[nodiscard]] std::optional<std::vector<TUserGroupRow>> LoadGroups();

private:
    TDbConnection& connection_;
};

} // namespace vesk
