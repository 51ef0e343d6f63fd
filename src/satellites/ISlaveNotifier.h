#pragma once

#include <string>

namespace vesk {

/// Tells a satellite's own programs that a product or partner was copied into it (the
/// "CASCADE_PRODUCT" option). The messaging subsystem delivers it.
class ISlaveNotifier {
public:
    virtual ~ISlaveNotifier() = default;
    virtual void SendSlaveCopyProduct(const std::string& satellite, int productId) = 0;
    virtual void SendSlaveCopyPartner(const std::string& satellite, int partnerId) = 0;
};

} // namespace vesk
