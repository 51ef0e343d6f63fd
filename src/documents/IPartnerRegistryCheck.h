#pragma once

#include <string>
#include <vector>

namespace vesk {

/// The registry check of a partner's tax number that document types with "CHECK_PARTNER"
/// ask for. The partner subsystem answers it from the outside registers.
class IPartnerRegistryCheck {
public:
    virtual ~IPartnerRegistryCheck() = default;
    /// Empty when the partner passed; otherwise the reasons.
    [[nodiscard]] virtual std::vector<std::string> CheckPartner(const std::string& taxNumber) = 0;
};

} // namespace vesk
