#pragma once

#include "accommodation/THostelItem.h"
#include "accommodation/THostelResource.h"
#include "data/TDateTime.h"

#include <optional>
#include <string>
#include <vector>

namespace vesk {

/// What the booking rules ask of a channel manager (the outside service that collects the
/// reservations of the booking portals). The clients for the real services implement it.
class IChannelManager {
public:
    virtual ~IChannelManager() = default;

    /// The reservations of one room between the dates, cancelled ones included on request;
    /// none when the service could not be read.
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
