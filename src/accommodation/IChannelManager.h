#pragma once

#include "accommodation/THostelItem.h"
#include "accommodation/THostelResource.h"
#include "data/TDateTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

/// One reservation source (`type_hostel_source`): how the channel manager names a booking
/// portal, and the colour the till shows its bookings in.
struct TChannelSource {
    int Id = 0;
    std::string ExternalId; ///< the service's channel id
    std::string Tag;        ///< the service's channel name
    std::int64_t Color = 0;
};

/// How far a pull of reservations has come, for a screen that shows it.
struct TChannelPullProgress {
    int Done = 0;  ///< rooms read so far
    int Total = 0; ///< rooms to read
    int Reservations = 0;
    std::string Room; ///< title of the room being read next; empty when done
};
using TChannelPullObserver = std::function<void(const TChannelPullProgress&)>;

/// What the booking rules ask of a channel manager (the outside service that collects the
/// reservations of the booking portals). The clients for the real services implement it.
class IChannelManager {
public:
    virtual ~IChannelManager() = default;

    /// The service's API key; never logged.
    virtual void SetApiKey(std::string apiKey) = 0;
    /// The reservation sources the service's channels map to.
    virtual void SetSources(std::vector<TChannelSource> sources) = 0;

    /// The reservations of one room between the dates, cancelled ones included on request;
    /// none when the service could not be read completely.
    [[nodiscard]] virtual std::optional<std::vector<THostelItem>>
    GetReservations(const THostelResource& resource, TDateTime dateFrom, TDateTime dateTo,
                    bool includeCancelled) = 0;
    /// Creates the booking there and sets its `ExternalId`; false when refused.
    [[nodiscard]] virtual bool BookingCreate(THostelItem& booking) = 0;
    [[nodiscard]] virtual bool BookingUpdate(THostelItem& booking, bool createIfNeeded) = 0;
    [[nodiscard]] virtual bool BookingCancel(const THostelItem& booking) = 0;
    /// The amount of the booking's price element of that type ("basePrice"); 0 when none.
    [[nodiscard]] virtual double GetPrice(const std::string& bookingExternalId,
                                          const std::string& elementType) = 0;
};

} // namespace vesk
