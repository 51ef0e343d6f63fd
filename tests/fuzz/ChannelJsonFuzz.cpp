// The channel managers' reservation answers: any text is read without harm, every booking
// object of the answer becomes one booking (of the room's own unit for the service that
// answers for all units), and the dates we read are the dates we would write back.

#include "accommodation/THostel.h"
#include "accommodation/channels/TBentralManager.h"
#include "accommodation/channels/TJsonValues.h"
#include "accommodation/channels/TSmoobuManager.h"
#include "fuzz/FuzzTarget.h"
#include "log/Log.h"

#include <nlohmann/json.hpp>

namespace vesk::fuzz {
namespace {

THostelResource Room(int id, const std::string& externalId) {
    THostelResource room;
    room.Id = id;
    room.Title = "Soba " + std::to_string(id);
    room.ExternalId = externalId;
    return room;
}

const THostel& Hostel() {
    static const THostel hostel = [] {
        StopLog(); // refused answers are logged by the thousand; not under test
        THostel value;
        value.Resources = {Room(1, "101"), Room(2, "102"), Room(3, "")};
        return value;
    }();
    return hostel;
}

// A date we read is written back (date and time of day) and read again the same.
std::string CheckDate(TDateTime value, const char* what) {
    if (value.Days() == 0)
        return {};
    const std::string date = TJsonValues::DateText(value);
    const std::string time = TJsonValues::TimeText(value);
    const TDateTime again = TJsonValues::DateTime(date + " " + time);
    if (TJsonValues::DateText(again) != date || TJsonValues::TimeText(again) != time)
        return std::string("the ") + what + " " + date + " " + time + " reads back as "
               + TJsonValues::DateText(again) + " " + TJsonValues::TimeText(again);
    return {};
}

std::string CheckBookings(const std::vector<THostelItem>& bookings) {
    for (const auto& booking : bookings) {
        for (const auto& problem :
             {CheckDate(booking.DateFrom, "arrival"), CheckDate(booking.DateTo, "departure")})
            if (!problem.empty())
                return problem;
    }
    return {};
}

} // namespace

std::string CheckInput(const std::uint8_t* data, std::size_t size) {
    const THostel& hostel = Hostel();
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto answer = nlohmann::json::parse(body, nullptr, false);

    TSmoobuManager smoobu(&hostel, {});
    std::vector<THostelItem> page;
    const auto pages = smoobu.ReadReservationPage(body, hostel.Resources[0], page);
    if (pages.has_value() != answer.is_object())
        return "the first service's page was taken or refused against its JSON";
    if (pages) {
        if (*pages < 1 || *pages > TSmoobuManager::kMaxPages)
            return "a page count of " + std::to_string(*pages) + " was taken";
        std::size_t objects = 0;
        if (const auto found = answer.find("bookings"); found != answer.end() && found->is_array())
            for (const auto& booking : *found)
                objects += booking.is_object() ? 1 : 0;
        if (page.size() != objects)
            return std::to_string(objects) + " reservations became " + std::to_string(page.size())
                   + " bookings";
        if (auto problem = CheckBookings(page); !problem.empty())
            return problem;
    }

    TBentralManager bentral(&hostel, {});
    for (const auto& room : hostel.Resources) {
        const auto bookings = bentral.ReadReservations(body, room);
        if (bookings.has_value() != answer.is_object())
            return "the second service's answer was taken or refused against its JSON";
        if (!bookings)
            break;
        for (const auto& booking : *bookings)
            if (room.IsSynchronised()
                && (!booking.Resource || booking.Resource->ExternalId != room.ExternalId))
                return "a booking of another unit was given to room " + room.ExternalId;
        if (auto problem = CheckBookings(*bookings); !problem.empty())
            return problem;
    }
    return {};
}

} // namespace vesk::fuzz
