#pragma once

#include "accommodation/channels/TSmoobuManager.h"

namespace vesk {

/// The client of the second supported channel manager. It speaks the same paths and fields
/// for writing; reading is one request for the confirmed reservations of all units, of
/// which a room keeps those of its own unit.
class TBentralManager final : public TSmoobuManager {
public:
    static constexpr const char* kDefaultBaseUrl = "https://www.bentral.com/";

    TBentralManager(const THostel* hostel, TRestOptions options);

    [[nodiscard]] std::optional<std::vector<THostelItem>>
    GetReservations(const THostelResource& resource, TDateTime dateFrom, TDateTime dateTo,
                    bool includeCancelled) override;
    [[nodiscard]] bool BookingCancel(const THostelItem& booking) override;

    /// The service's answer to the reservation request: the bookings of `resource`'s unit
    /// (of every unit when the room has no channel id); none when the text is no JSON object.
    [[nodiscard]] std::optional<std::vector<THostelItem>>
    ReadReservations(const std::string& body, const THostelResource& resource) const;

protected:
    [[nodiscard]] std::string ServiceName() const override { return "Bentral"; }
    [[nodiscard]] THostelItem Map(const nlohmann::json& booking,
                                  const THostelResource& resource) const override;
};

} // namespace vesk
