#pragma once

// The database variables (table `vars`) as the settings classes see them. The general table
// manager implements it on the shared database; tests use an in-memory store.

#include <string>
#include <string_view>

namespace vesk {

class IVariableStore {
public:
    virtual ~IVariableStore() = default;

    /// The value of variable `name`; empty text when it does not exist or the database is not
    /// reachable. `cached` allows the answer to come from the cached copy of the table.
    [[nodiscard]] virtual std::string GetVariable(const std::string& name, bool cached) = 0;

    /// Stores `value` under `name`. `refreshCache` drops the cached copies of the table (on
    /// every workstation) instead of updating the cached row. False when the write failed;
    /// the store has logged why.
    [[nodiscard]] virtual bool SetVariable(const std::string& name, const std::string& value,
                                           bool refreshCache) = 0;
};

/// Variables whose values are passwords or keys: the known ones, and any name that speaks
/// of a password, secret, key or token. Whoever logs variable values (the table manager's
/// cache lines) must not log these.
[[nodiscard]] bool IsSecretVariable(std::string_view name);

} // namespace vesk
