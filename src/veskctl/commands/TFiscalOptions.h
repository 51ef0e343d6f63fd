#pragma once

#include "config/TTaxPosSettings.h"
#include "veskctl/TAdminCommand.h"

#include <set>
#include <string>

namespace vesk::admin {

/// The fiscal settings of the fiscal commands: section "TaxSettings" of --ini FILE and/or
/// --tax-settings FILE (the name=value lines the back office sends), then the options.
class TFiscalOptions {
public:
    /// The options read here that take a value.
    [[nodiscard]] static std::set<std::string> Names();
    /// False with a usage error in `error`.
    [[nodiscard]] static bool BuildSettings(const TAdminArgs& args, const TAdminContext& context,
                                            TTaxPosSettings& settings, std::string& error);
};

} // namespace vesk::admin
