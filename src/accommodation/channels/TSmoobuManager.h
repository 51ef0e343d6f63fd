#pragma once

#include "accommodation/channels/TBaseRestManager.h"
#include "accommodation/channels/TPriceElement.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

/// The client of the first supported channel manager: reservations read page by page per
/// room, bookings created, updated and cancelled there, their price elements and the
/// service's properties.
class TSmoobuManager : public TBaseRestManager {
public:
    static constexpr const char* kDefaultBaseUrl = "https://login.smoobu.com/";
    /// Pages asked at most in one pull, whatever page count a service claims.
    static constexpr int kMaxPages = 500;

    TSmoobuManager(const THostel* hostel, TRestOptions options);

    /// Every page of the room's reservations; none when the room has no channel id or any
    /// page could not be read (a half-read list would look like cancellations).
    [[nodiscard]] std::optional<std::vector<THostelItem>>
    GetReservations(const THostelResource& resource, TDateTime dateFrom, TDateTime dateTo,
                    bool includeCancelled) override;
    [[nodiscard]] bool BookingCreate(THostelItem& booking) override;
    /// With `createIfNeeded`, a booking the service does not know (404, 422) is created.
    [[nodiscard]] bool BookingUpdate(THostelItem& booking, bool createIfNeeded) override;
    [[nodiscard]] bool BookingCancel(const THostelItem& booking) override;
    [[nodiscard]] double GetPrice(const std::string& bookingExternalId,
                                  const std::string& elementType) override;

    /// One page of the service's reservation list: its bookings as bookings of `resource`
    /// are added to `bookings`; gives the number of pages the service claims (1 to
    /// kMaxPages), or none when the text is no JSON object.
    [[nodiscard]] std::optional<int> ReadReservationPage(const std::string& body,
                                                         const THostelResource& resource,
                                                         std::vector<THostelItem>& bookings) const;

    [[nodiscard]] bool BookingUpdateNotes(const THostelItem& booking);
    /// The price elements of a booking; none when they could not be read.
    [[nodiscard]] std::optional<std::vector<TPriceElement>>
    GetBookingPrices(const std::string& bookingExternalId);
    /// The service's properties as (id, name); none when they could not be read.
    [[nodiscard]] std::optional<std::vector<std::pair<std::string, std::string>>> GetPropertyList();
    /// One property as a room: its id as `ExternalId`, its largest occupancy as capacity.
    [[nodiscard]] std::unique_ptr<THostelResource> GetProperty(const std::string& id);
    /// Asks the service for its properties and their availability; true when both answered.
    [[nodiscard]] bool GetAvailabity();

protected:
    [[nodiscard]] virtual std::string ServiceName() const { return "Smoobu"; }
    [[nodiscard]] std::string ReadError() const {
        return "Napaka pri branju iz " + ServiceName() + " API";
    }
    /// One reservation of the service's answer as a booking of `resource`.
    [[nodiscard]] virtual THostelItem Map(const nlohmann::json& booking,
                                          const THostelResource& resource) const;
    /// DELETE of the booking at the service; true on 200.
    [[nodiscard]] bool CancelRequest(const THostelItem& booking);
    [[nodiscard]] static std::string ReservationPath(const std::string& externalId);
    /// The notes as the till keeps them: the service's "\n" as a line break.
    [[nodiscard]] static std::string NotesText(const std::string& text);
};

} // namespace vesk
