#pragma once

#include "veskctl/TAdminCommand.h"

#include <memory>
#include <vector>

namespace vesk::admin {

/// Every veskctl command, in the order --help lists them.
[[nodiscard]] std::vector<std::unique_ptr<TAdminCommand>> CreateAllCommands();

} // namespace vesk::admin
