#pragma once
// An operator of the shared database (table `users`) as the till knows it after a login or
// a load by name.

#include "data/TDateTime.h"

#include <memory>
#include <string>
#include <vector>

namespace vesk {

class TUser {
public:
    static constexpr int kAdminGroup = 1;
    static constexpr int kPowerGroup = 3;
    static constexpr int kDeveloperGroup = 7;

    bool Active = false;
    std::string Db;
    std::string Password;
    std::string PasswordPOS;
    std::string Host;
    std::string Username;
    std::string RealName;
    TDateTime LastLogin;
    bool WantsCompression = false;
    std::vector<std::string> MemberOf;
    bool IsPower = false;
    bool IsAdmin = false;
    bool IsDeveloper = false;
    unsigned Level = 0;
    std::string TaxId;
    bool IsReadOnly = false;

    [[nodiscard]] bool GetIsPowerOrAdmin() const { return IsPower || IsAdmin; }

    /// A copy of every field except `Level` and `IsReadOnly`, which start at 0 and false in
    /// the copy (callers that need them read them from the original).
    [[nodiscard]] std::unique_ptr<TUser> Clone() const;
};

} // namespace vesk
