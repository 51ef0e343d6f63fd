/*
 * Reads the second channel manager's reservation answer into local bookings. GetReservations asks
 * once for the confirmed reservations between two dates, and ReadReservations parses the JSON and
 * drops bookings of other units. Map turns one reservation object into a THostelItem and finds the
 * local room by channel id through the hostel. Cancelling goes through the inherited
 * TSmoobuManager request.
 */
#include "accommodation/channels/TBentralManager.h"

#include "accommodation/THostel.h"
#include "accommodation/channels/TJsonValues.h"
#include "log/Log.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace vesk {
namespace {

using json = nlohmann::json;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A shared null value comes back when the value is not an object or lacks the member. Nested
// lookups such as guest, then phone, then number, therefore never throw and simply read as absent.
const json& Member(const json& object, const char* name) {
    static const json none;
    if (!object.is_object())
        return none;
    const auto found = object.find(name);
    return found == object.end() ? none : *found;
}

} // namespace

TBentralManager::TBentralManager(const THostel* hostel, TRestOptions options)
    : TSmoobuManager(hostel, std::move(options)) {}

std::optional<std::vector<THostelItem>>
TBentralManager::GetReservations(const THostelResource& resource, TDateTime dateFrom,
                                 TDateTime dateTo, bool /*includeCancelled*/) {
    // The header lines become the query of this GET. includeCancelled is not used.
    const auto result = Request(
        THttpMethod::GET, "api/reservations",
        {"from: " + TJsonValues::DateText(dateFrom), "to: " + TJsonValues::DateText(dateTo),
         "status: confirmed",
         "fields: id,source,property,status,arrival,departure,guest,units,created,updated"});
    // A non-200 status, a transport failure (Code 0) or an unreadable body all give none and show
    // the operator ReadError()'s text.
    auto bookings = result.Code == 200 ? ReadReservations(result.Body, resource) : std::nullopt;
    if (!bookings)
        ShowOperator(ReadError());
    return bookings;
}

std::optional<std::vector<THostelItem>>
TBentralManager::ReadReservations(const std::string& body, const THostelResource& resource) const {
    // Parsing with exceptions off yields a discarded value for bad text. That value is not an
    // object, so invalid JSON gives none instead of throwing.
    const json answer = json::parse(body, nullptr, false);
    if (!answer.is_object())
        return std::nullopt;
    std::vector<THostelItem> bookings;
    const json& data = Member(answer, "data");
    // A valid object without a data array reads as no bookings, not as a failure.
    if (!data.is_array())
        return bookings;
    for (const auto& booking : data) {
        if (!booking.is_object())
            continue;
        // Map leaves item.Resource empty when there is no units object; such a booking is kept
        // only when the room has no channel id.
        THostelItem item = Map(booking, resource);
        // The service answers every unit at once: the room keeps the bookings of its own.
        if (resource.IsSynchronised()
            && (!item.Resource || item.Resource->ExternalId != resource.ExternalId))
            continue;
        bookings.push_back(std::move(item));
    }
    return bookings;
}

THostelItem TBentralManager::Map(const json& booking, const THostelResource& resource) const {
    THostelItem item;
    item.ExternalId = TJsonValues::Text(booking, "id");
    // Only a status of "cancelled", in any case, marks a cancellation; any other or missing status
    // reads as reserved.
    item.Status = Lower(TJsonValues::Text(booking, "status")) == "cancelled"
                      ? THostelItemStatus::hisCancelled
                      : THostelItemStatus::hisReserved;
    item.DateFrom = TJsonValues::DateTime(TJsonValues::Text(booking, "arrival"));
    item.DateTo = TJsonValues::DateTime(TJsonValues::Text(booking, "departure"));
    item.EntryDate = TJsonValues::DateTime(TJsonValues::Text(booking, "updated"));
    if (const json& units = Member(booking, "units"); units.is_object()) {
        const std::string unit = TJsonValues::Text(units, "id");
        // The unit is the room whose channel id it is; a unit no room carries stays
        // without a local room (id 0).
        if (unit == resource.ExternalId) {
            // This is checked before the hostel search, so the room asked for wins over any other
            // room carrying the same id.
            item.Resource = resource;
        } else if (const THostel* hostel = Hostel(); hostel) {
            const auto room =
                std::find_if(hostel->Resources.begin(), hostel->Resources.end(),
                             [&unit](const THostelResource& candidate) {
                                 return candidate.IsSynchronised() && candidate.ExternalId == unit;
                             });
            if (room != hostel->Resources.end())
                item.Resource = *room;
        }
        if (!item.Resource)
            item.Resource.emplace();
        // The unit id is set in every branch, so the filter in ReadReservations can compare it
        // even for the empty room.
        item.Resource->ExternalId = unit;
    }
    item.SourceTypeId = MapSourceName(TJsonValues::Text(Member(booking, "source"), "name"));

    const json& guest = Member(booking, "guest");
    TPartner partner;
    partner.Active = true;
    partner.PartnerName = THostelItem::UpperText(TJsonValues::Text(guest, "name"));
    partner.IdExtraLink = TJsonValues::Text(guest, "guest-name");
    partner.Email = TJsonValues::Text(guest, "email");
    // The phone comes from the guest when the guest has a phone object, otherwise from the booking
    // itself.
    const json& phone =
        Member(guest, "phone").is_object() ? Member(guest, "phone") : Member(booking, "phone");
    partner.Tel1 = TJsonValues::Text(phone, "number");
    item.Title = partner.PartnerName;
    item.Partner = std::move(partner);

    item.Adults = TJsonValues::Integer(booking, "adults");
    item.Children = TJsonValues::Integer(booking, "children");
    item.Notes = NotesText(TJsonValues::Text(booking, "note"));
    const std::string price = TJsonValues::Text(booking, "price");
    // When the price is absent or reads as "null", TotalPrice keeps its default instead of being
    // read as an amount.
    if (!price.empty() && price != "null")
        item.TotalPrice = TJsonValues::Amount(booking, "price");
    item.PaymentMode = 0;
    return item;
}

bool TBentralManager::BookingCancel(const THostelItem& booking) {
    return CancelRequest(booking);
}

} // namespace vesk
