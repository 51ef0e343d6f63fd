/*
 * Talks to the channel manager's REST service through the base class's Request, turning its JSON
 * answers into bookings, price elements and rooms, and bookings back into JSON bodies.
 * GetReservations walks the reservation list page by page; ReadReservationPage parses each page
 * and maps every entry with the virtual Map. BookingUpdate falls back on BookingCreate when a
 * booking has no external id, or when the service answers 404 or 422 and creation is allowed.
 * Answers are parsed without exceptions, so any body that is no JSON object counts as a failed
 * read, and numbers go out as text.
 */
#include "accommodation/channels/TSmoobuManager.h"

#include "accommodation/channels/TJsonValues.h"
#include "data/TMoneyFormatter.h"
#include "data/TUtf8Text.h"
#include "log/Log.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>

namespace vesk {
namespace {

using json = nlohmann::json;

// Byte by byte: the unsigned char cast keeps tolower defined for bytes above 127, which stay as
// they are. Upper below works the same way.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

json Parse(const std::string& body) {
    // No callback, and exceptions off: a malformed body gives a discarded value instead of
    // throwing, and the callers' is_object checks reject it.
    return json::parse(body, nullptr, false);
}

// The partner's name when there is a partner with a non-empty name, else the booking's title.
std::string PartnerName(const THostelItem& booking) {
    return booking.Partner && !booking.Partner->PartnerName.empty() ? booking.Partner->PartnerName
                                                                    : booking.Title;
}

// Amounts go with a decimal point and two decimals, whatever the machine's locale.
std::string AmountText(Money value) {
    return TMoneyFormatter::ToSql(value, 2);
}

} // namespace

TSmoobuManager::TSmoobuManager(const THostel* hostel, TRestOptions options)
    : TBaseRestManager(hostel, std::move(options)) {}

// The id is percent-encoded, so a slash or other reserved character in it cannot change the path.
std::string TSmoobuManager::ReservationPath(const std::string& externalId) {
    return "api/reservations/" + PercentEncode(externalId);
}

std::string TSmoobuManager::NotesText(const std::string& text) {
    // The two characters backslash and n, as they come in the service's text, become one carriage
    // return.
    return TUtf8Text::ReplaceAll(text, "\\n", "\r");
}

std::optional<std::vector<THostelItem>>
TSmoobuManager::GetReservations(const THostelResource& resource, TDateTime dateFrom,
                                TDateTime dateTo, bool includeCancelled) {
    // None, not an empty list, so a room that cannot be asked for is not read as a room without
    // reservations.
    if (!resource.IsSynchronised()) {
        LogMessage(3, "Missing Smooobu external ID");
        return std::nullopt;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<THostelItem> bookings;
    bool failed = false;
    // Starting at 1 makes the first page always asked; each answer then sets the count. With a
    // page_count of 3, pages 1, 2 and 3 are read, and ReadReservationPage never lets the count
    // pass kMaxPages.
    int pageCount = 1;
    for (int page = 1; page <= pageCount && !failed; ++page) {
        const auto result = Request(
            THttpMethod::GET, "api/reservations",
            {"from: " + TJsonValues::DateText(dateFrom), "to: " + TJsonValues::DateText(dateTo),
             "page: " + std::to_string(page), "pageSize: 100", "excludeBlocked: false",
             std::string("showCancellation: ") + (includeCancelled ? "true" : "false"),
             "apartmentId: " + resource.ExternalId});
        // A status other than 200 is treated like an unreadable page.
        const auto pages = result.Code == 200 ? ReadReservationPage(result.Body, resource, bookings)
                                              : std::nullopt;
        // One failed page drops every page read before it, so a partial list is never returned.
        if (!pages) {
            ShowOperator(ReadError());
            failed = true;
            break;
        }
        pageCount = *pages;
    }
    // The time is logged on failure as well as on success.
    LogMessage(1, "Benchmark: (GetReservations) "
                      + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count())
                      + " ms");
    if (failed)
        return std::nullopt;
    return bookings;
}

std::optional<int> TSmoobuManager::ReadReservationPage(const std::string& body,
                                                       const THostelResource& resource,
                                                       std::vector<THostelItem>& bookings) const {
    const json answer = Parse(body);
    if (!answer.is_object())
        return std::nullopt;
    // A missing or non-array bookings field adds nothing, but the page still counts as read;
    // entries that are not objects are skipped.
    if (const auto found = answer.find("bookings"); found != answer.end() && found->is_array()) {
        for (const auto& booking : *found)
            if (booking.is_object())
                bookings.push_back(Map(booking, resource));
    }
    // A missing page_count gives 1, and 0 or a negative count also gives 1; 9999 is held at
    // kMaxPages, 500.
    return std::clamp(answer.contains("page_count") ? TJsonValues::Integer(answer, "page_count")
                                                    : 1,
                      1, kMaxPages);
}

THostelItem TSmoobuManager::Map(const json& booking, const THostelResource& resource) const {
    THostelItem item;
    item.ExternalId = TJsonValues::Text(booking, "id");
    // A cancellation is checked first, so it wins over a blocked booking. Text gives "true" for a
    // JSON true, and Lower also accepts the text "True" or "TRUE".
    if (Lower(TJsonValues::Text(booking, "type")) == "cancellation")
        item.Status = THostelItemStatus::hisCancelled;
    else if (Lower(TJsonValues::Text(booking, "is-blocked-booking")) == "true")
        item.Status = THostelItemStatus::hisBlocked;
    else
        item.Status = THostelItemStatus::hisReserved;

    std::string checkIn = TJsonValues::Text(booking, "check-in");
    std::string checkOut = TJsonValues::Text(booking, "check-out");
    // Missing times default to 15:00 for arrival and 10:00 for departure, and ":00" adds the
    // seconds: a date plus " 15:00:00" reads as 6 parts. A missing arrival leaves only the time,
    // which gives the empty date.
    if (checkIn.empty())
        checkIn = "15:00";
    if (checkOut.empty())
        checkOut = "10:00";
    item.DateFrom =
        TJsonValues::DateTime(TJsonValues::Text(booking, "arrival") + " " + checkIn + ":00");
    item.DateTo =
        TJsonValues::DateTime(TJsonValues::Text(booking, "departure") + " " + checkOut + ":00");
    item.EntryDate = TJsonValues::DateTime(TJsonValues::Text(booking, "created-at"));
    item.InternalNotes = TJsonValues::Text(booking, "assistant-notice");
    item.Notes = NotesText(TJsonValues::Text(booking, "notice"));

    // The given room is copied and only its ExternalId replaced with the apartment's id; without
    // an apartment object the booking gets no room.
    if (const auto apartment = booking.find("apartment");
        apartment != booking.end() && apartment->is_object()) {
        item.Resource = resource;
        item.Resource->ExternalId = TJsonValues::Text(*apartment, "id");
    }
    if (const auto channel = booking.find("channel");
        channel != booking.end() && channel->is_object())
        item.SourceTypeId = MapSourceName(TJsonValues::Text(*channel, "name"));

    TPartner partner;
    partner.Active = true;
    const std::string guestName = TJsonValues::Text(booking, "guest-name");
    // The stored name goes through UpperText, the name as received is kept in IdExtraLink, and the
    // title follows the stored name.
    partner.PartnerName = THostelItem::UpperText(guestName);
    partner.IdExtraLink = guestName;
    partner.Email = TJsonValues::Text(booking, "email");
    partner.Tel1 = TJsonValues::Text(booking, "phone");
    item.Title = partner.PartnerName;
    item.Partner = std::move(partner);

    item.Adults = TJsonValues::Integer(booking, "adults");
    item.Children = TJsonValues::Integer(booking, "children");
    // Text gives an empty text for a JSON null, and the text "null" is skipped too, so in both
    // cases TotalPrice keeps its default.
    const std::string price = TJsonValues::Text(booking, "price");
    if (!price.empty() && price != "null")
        item.TotalPrice = TJsonValues::Amount(booking, "price");
    item.PaymentMode = 0;
    // The prepayment only counts as paid when prepayment-paid reads "yes" in any case.
    if (Upper(TJsonValues::Text(booking, "prepayment-paid")) == "YES")
        item.PayedAmount = TJsonValues::Amount(booking, "prepayment");
    return item;
}

bool TSmoobuManager::BookingCreate(THostelItem& booking) {
    // The name is split at its first space: "A B C" gives first name "A" and last name "B C"; a
    // name with no space is all first name, with an empty last name.
    const std::string name = TUtf8Text::Trim(PartnerName(booking));
    const auto blank = name.find(' ');
    const std::string firstName = name.substr(0, blank);
    const std::string lastName =
        blank == std::string::npos ? std::string() : TUtf8Text::Trim(name.substr(blank + 1));
    // A default TPartner supplies empty address and contact fields when the booking has no
    // partner.
    const TPartner none;
    const TPartner& partner = booking.Partner ? *booking.Partner : none;
    // Counts and amounts are sent as text, amounts with two decimals, and every status field is
    // fixed at "0".
    const json body = {
        {"arrivalDate", TJsonValues::DateText(booking.DateFrom)},
        {"departureDate", TJsonValues::DateText(booking.DateTo)},
        {"channelId", std::to_string(MapSourceExternalId(booking.SourceTypeId))},
        {"apartmentId", booking.Resource ? booking.Resource->ExternalId : std::string()},
        {"arrivalTime", TJsonValues::TimeText(booking.DateFrom)},
        {"departureTime", TJsonValues::TimeText(booking.DateTo)},
        {"firstName", firstName},
        {"lastName", lastName},
        {"notice", booking.Notes},
        {"assistant-notice", booking.InternalNotes},
        {"adults", std::to_string(booking.Adults)},
        {"children", std::to_string(booking.Children)},
        {"price", AmountText(booking.TotalPrice)},
        {"priceStatus", "0"},
        {"prepayment", AmountText(booking.PayedAmount)},
        {"prepaymentStatus", "0"},
        {"deposit", "0"},
        {"depositStatus", "0"},
        {"address", {{"street", partner.Address}, {"postalCode", partner.Zip}}},
        {"country", partner.Country},
        {"email", partner.Email},
        {"phone", partner.Tel1},
        {"language", "en"},
    };
    const auto result = Request(THttpMethod::POST, "api/reservations", {}, TJsonValues::Dump(body));
    if (result.Code == 200) {
        // A body that is no JSON object also gives an empty id here, since Text reads nothing from
        // it.
        const std::string id = TJsonValues::Text(Parse(result.Body), "id");
        if (id.empty()) {
            // Without the service's id the next push would create the booking again.
            LogMessage(4, "(" + ServiceName() + ") Created booking came back without an id");
            return false;
        }
        booking.ExternalId = id;
        return true;
    }
    // Only a 400 logs the body; every other failure returns false without a log.
    if (result.Code == 400)
        LogMessage(4, "Validation errors: " + result.Body);
    return false;
}

bool TSmoobuManager::BookingUpdate(THostelItem& booking, bool createIfNeeded) {
    LogMessage(4, "(" + ServiceName() + ") Updating " + std::to_string(booking.Id));
    // A booking with no external id was never sent, so it is created only when creation is
    // allowed; otherwise the update fails.
    if (booking.ExternalId.empty())
        return createIfNeeded && BookingCreate(booking);
    const TPartner none;
    const TPartner& partner = booking.Partner ? *booking.Partner : none;
    const json body = {
        {"arrivalTime", TJsonValues::TimeText(booking.DateFrom)},
        {"departureTime", TJsonValues::TimeText(booking.DateTo)},
        {"price", AmountText(booking.TotalPrice)},
        {"priceStatus", "0"},
        {"prepayment", AmountText(booking.PayedAmount)},
        {"prepaymentStatus", "0"},
        {"deposit", "0"},
        {"depositStatus", "0"},
        {"guestName", PartnerName(booking)},
        {"guestEmail", partner.Email},
        {"guestPhone", partner.Tel1},
        {"notice", booking.Notes},
        {"assistantNotice", booking.InternalNotes},
        {"adults", std::to_string(booking.Adults)},
        {"children", std::to_string(booking.Children)},
        {"language", "en"},
    };
    const auto result =
        Request(THttpMethod::PUT, ReservationPath(booking.ExternalId), {}, TJsonValues::Dump(body));
    if (result.Code == 200)
        return true;
    // The service does not know the booking under a 404 or 422, so it is created anew, and
    // BookingCreate replaces the ExternalId. Other codes below 400 but not 200, including 0 when
    // no answer came, return false without a log.
    if (result.Code >= 400) {
        if ((result.Code == 404 || result.Code == 422) && createIfNeeded)
            return BookingCreate(booking);
        LogMessage(4, "Validation errors: " + result.Body);
    }
    return false;
}

bool TSmoobuManager::BookingUpdateNotes(const THostelItem& booking) {
    LogMessage(4, "(" + ServiceName() + ") Updating notes on " + std::to_string(booking.Id));
    if (booking.ExternalId.empty())
        return false;
    // Only the two notes fields are sent, so the rest of the booking at the service is left as it
    // is.
    const json body = {{"notice", booking.Notes}, {"assistantNotice", booking.InternalNotes}};
    const auto result =
        Request(THttpMethod::PUT, ReservationPath(booking.ExternalId), {}, TJsonValues::Dump(body));
    if (result.Code >= 400)
        LogMessage(4, "Validation errors: " + result.Body);
    return result.Code == 200;
}

bool TSmoobuManager::BookingCancel(const THostelItem& booking) {
    LogMessage(4, "(Smoobu) Deleting " + std::to_string(booking.Id));
    return CancelRequest(booking);
}

bool TSmoobuManager::CancelRequest(const THostelItem& booking) {
    if (booking.ExternalId.empty())
        return false;
    // Only a 200 counts as cancelled; a booking without an external id is never sent.
    const auto result = Request(THttpMethod::DELETE, ReservationPath(booking.ExternalId));
    if (result.Code == 400)
        LogMessage(4, "Validation errors: " + result.Body);
    return result.Code == 200;
}

std::optional<std::vector<TPriceElement>>
TSmoobuManager::GetBookingPrices(const std::string& bookingExternalId) {
    if (bookingExternalId.empty())
        return std::nullopt;
    const auto result =
        Request(THttpMethod::GET, ReservationPath(bookingExternalId) + "/price-elements");
    // json() is null, so a status other than 200 and a body that is no object fail the same way
    // below.
    const json answer = result.Code == 200 ? Parse(result.Body) : json();
    if (result.Code != 200 || !answer.is_object()) {
        ShowOperator(ReadError());
        return std::nullopt;
    }
    std::vector<TPriceElement> elements;
    if (const auto found = answer.find("priceElements");
        found != answer.end() && found->is_array()) {
        // An element that is no object reads as all defaults: empty texts and zero numbers.
        for (const auto& element : *found) {
            TPriceElement price;
            price.Id = TJsonValues::Text(element, "id");
            price.ElType = TJsonValues::Text(element, "type");
            price.Name = TJsonValues::Text(element, "name");
            price.Amount = TJsonValues::Number(element, "amount");
            price.Qty = TJsonValues::Number(element, "quantity");
            price.Tax = TJsonValues::Number(element, "tax");
            price.CurrCode = TJsonValues::Text(element, "currencyCode");
            price.SortOrder = TJsonValues::Integer(element, "sortOrder");
            price.priceIncludedInId = TJsonValues::Text(element, "priceIncludedInId");
            elements.push_back(std::move(price));
        }
    }
    return elements;
}

// 0 both when the elements cannot be read and when no element has that type; the first element of
// the type wins.
double TSmoobuManager::GetPrice(const std::string& bookingExternalId,
                                const std::string& elementType) {
    const auto elements = GetBookingPrices(bookingExternalId);
    if (!elements)
        return 0;
    for (const auto& element : *elements)
        if (element.ElType == elementType)
            return element.Amount;
    return 0;
}

std::optional<std::vector<std::pair<std::string, std::string>>> TSmoobuManager::GetPropertyList() {
    const auto result = Request(THttpMethod::GET, "api/apartment");
    const json answer = result.Code == 200 ? Parse(result.Body) : json();
    if (result.Code != 200 || !answer.is_object())
        return std::nullopt;
    std::vector<std::pair<std::string, std::string>> properties;
    // A missing or non-array apartments field gives an empty list, not none.
    if (const auto found = answer.find("apartments"); found != answer.end() && found->is_array())
        for (const auto& apartment : *found)
            properties.emplace_back(TJsonValues::Text(apartment, "id"),
                                    TJsonValues::Text(apartment, "name"));
    return properties;
}

std::unique_ptr<THostelResource> TSmoobuManager::GetProperty(const std::string& id) {
    const auto result = Request(THttpMethod::GET, "api/apartment/" + PercentEncode(id));
    const json answer = result.Code == 200 ? Parse(result.Body) : json();
    if (result.Code != 200 || !answer.is_object())
        return nullptr;
    auto resource = std::make_unique<THostelResource>();
    resource->ExternalId = id;
    // When rooms is no object, Integer reads nothing from it and the capacity is 0.
    if (const auto rooms = answer.find("rooms"); rooms != answer.end())
        resource->Capacity = TJsonValues::Integer(*rooms, "maxOccupancy");
    return resource;
}

// Both requests are always sent, even when the first fails, since each result is taken before they
// are combined.
bool TSmoobuManager::GetAvailabity() {
    const bool properties = Request(THttpMethod::GET, "api/apartment").Code == 200;
    const bool availability =
        Request(THttpMethod::GET, "booking/checkApartmentAvailability").Code == 200;
    return properties && availability;
}

} // namespace vesk
