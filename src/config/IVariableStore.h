#pragma once

#include <string>

namespace vesk {

/// The database variables (the `vars` table) as the settings classes see them, so they can
/// be tested without the table manager.
class IVariableStore {
public:
    virtual ~IVariableStore() = default;
    /// The variable's value; empty text when it does not exist or cannot be read.
    virtual std::string GetVariable(const std::string& name, bool cached) = 0;
    /// Stores the value; false (logged) when the write failed.
    virtual bool SetVariable(const std::string& name, const std::string& value,
                             bool refreshCache) = 0;
};

} // namespace vesk
