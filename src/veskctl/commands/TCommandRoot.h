#pragma once
// The managers a command works on: the composition root over the command's connection, in
// the name of an operator login, with every variable read once for the whole command.

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "platform/TSystemClock.h"

#include <string>

namespace vesk {
class TDbConnection;
}

namespace vesk::admin {

class TCommandRoot {
public:
    /// Whether a document saved by the command goes through the processing stages (stock,
    /// bills of materials, registration with the tax authority) or is stored alone.
    enum class TSaves { Stored, Processed };

    /// Makes the managers up to `last`; `Ok()` tells whether they all came up.
    TCommandRoot(TDbConnection& connection, const std::string& operatorLogin,
                 TAppRoot::TUpTo last = TAppRoot::TUpTo::All, TSaves saves = TSaves::Stored);

    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] TAppRoot& Root() { return root_; }
    [[nodiscard]] TAppSettings& Settings() { return settings_; }

private:
    TAppSettings settings_;
    TSystemClock clock_;
    TAppRoot root_;
    bool ok_ = false;
};

} // namespace vesk::admin
