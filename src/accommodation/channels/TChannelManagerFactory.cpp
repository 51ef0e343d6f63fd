/*
 * Creates the channel-manager client for a type name, matched after upper-casing so case is
 * ignored. It fills in the service's default base address when none is configured, and the
 * client's constructor then adds a trailing slash.
 */
#include "accommodation/channels/TChannelManagerFactory.h"

#include "accommodation/channels/TBentralManager.h"
#include "accommodation/channels/TSmoobuManager.h"

#include <algorithm>
#include <cctype>

namespace vesk {

std::unique_ptr<IChannelManager> TChannelManagerFactory::Create(const std::string& type,
                                                                const THostel* hostel,
                                                                TRestOptions options) {
    std::string upper = type;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper == "SMOOBU") {
        if (options.BaseUrl.empty())
            options.BaseUrl = TSmoobuManager::kDefaultBaseUrl;
        return std::make_unique<TSmoobuManager>(hostel, std::move(options));
    }
    if (upper == "BENTRAL") {
        if (options.BaseUrl.empty())
            options.BaseUrl = TBentralManager::kDefaultBaseUrl;
        return std::make_unique<TBentralManager>(hostel, std::move(options));
    }
    // Any other type, an empty one included, gives no client.
    return nullptr;
}

} // namespace vesk
