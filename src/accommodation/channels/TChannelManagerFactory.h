#pragma once

#include "accommodation/IChannelManager.h"
#include "accommodation/channels/TRestResult.h"

#include <memory>
#include <string>

namespace vesk {

class THostel;

/// Builds the client of the channel manager named by `CHANNEL_MANAGER_TYPE`.
class TChannelManagerFactory {
public:
    /// "SMOOBU" or "BENTRAL" (case ignored); null for any other type. An empty
    /// `options.BaseUrl` means the service's own address. `hostel` is not owned.
    [[nodiscard]] static std::unique_ptr<IChannelManager>
    Create(const std::string& type, const THostel* hostel, TRestOptions options);
};

} // namespace vesk
