/*
 * Drives the Smoobu channel client, and at the end the Bentral one, against a fake HTTPS channel
 * API served with a test PKI. The fake records each request (method, path, query parameters,
 * headers, body), can be primed to answer with an error or a redirect, and collects protocol
 * breaches in Problems(), which the tests expect to stay empty unless a failure is provoked on
 * purpose. The fixture gives hostel_ one room, id 1 with channel id "EXT-1". MakeClient points a
 * client at a fake, trusts the test CA, sets the key and maps two booking sources. The captured
 * log is checked for the client's error messages and for the absence of the API key.
 */
#include "accommodation/channels/TSmoobuManager.h"

#include "accommodation/THostel.h"
#include "accommodation/channels/TBentralManager.h"
#include "accommodation/fakes/TFakeChannelApi.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "messaging/MqttTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>

namespace vesk {
namespace {

using json = nlohmann::json;
using test::TChannelFlavour;
using test::TFakeChannelApi;

// The fake expects this key in the API-key header; any other key counts as a problem, and the key
// must never reach the log.
constexpr const char* kApiKey = "kanal-kljuc-7f3a";

// A reservation of room "EXT-1" as the service reports it, every field filled.
json Reservation(int id, const std::string& apartment = "EXT-1") {
    // The notice contains a literal backslash followed by n, not a newline; the client turns that
    // pair into "\r" in Notes.
    return {{"id", id},
            {"type", "reservation"},
            {"arrival", "2026-07-20"},
            {"departure", "2026-07-23"},
            {"created-at", "2026-06-30 18:20"},
            {"check-in", "16:00"},
            {"check-out", "11:00"},
            {"apartment", {{"id", apartment}, {"name", "Soba Čaplja"}}},
            {"channel", {{"id", 13}, {"name", "Portal Sever"}}},
            {"guest-name", "Ana Kovačič"},
            {"email", "ana@example.si"},
            {"phone", "+38640111222"},
            {"adults", 2},
            {"children", 1},
            {"price", 240.5},
            {"prepayment", 50},
            {"prepayment-paid", "No"},
            {"notice", "Pozen prihod\\nParkirišče"},
            {"assistant-notice", "Plačano na TRR"},
            {"is-blocked-booking", false}};
}

class TSmoobuManagerTest : public ::testing::Test {
protected:
    // client_ is made in the body, after hostel_ holds the room, because the client is handed
    // &hostel_ and maps apartment ids to rooms through it.
    TSmoobuManagerTest()
        : fake_(test::TFursTestPki::Instance(), TChannelFlavour::Paged, kApiKey) {
        room_.Id = 1;
        room_.Title = "Soba Čaplja";
        room_.ExternalId = "EXT-1";
        hostel_.Resources = {room_};
        client_ = MakeClient<TSmoobuManager>(fake_.Url());
    }

    // A template, so one set of options serves both TSmoobuManager and TBentralManager.
    template <typename TClient> std::unique_ptr<TClient> MakeClient(const std::string& url) {
        TRestOptions options;
        options.BaseUrl = url;
        // The fake's certificate comes from the test PKI, so the client must trust that CA to
        // connect at all.
        options.CaFile = test::TFursTestPki::Instance().CaFile();
        // Timeout in milliseconds: 10 seconds.
        options.TimeoutMs = 10000;
        auto client = std::make_unique<TClient>(&hostel_, options);
        client->SetApiKey(kApiKey);
        // Source 1 has an empty channel id and is the fallback for unknown channels; source 3 is
        // matched by the name "Portal Sever", case-insensitively, and sends channel id "13" on
        // create.
        client->SetSources({{1, "", "Neposredno", 0}, {3, "13", "Portal Sever", 0}});
        return client;
    }

    // Pulls July for room_ and expects exactly one booking. On failure it returns an empty
    // THostelItem, so a case's checks still run and report their own failures.
    THostelItem ReadOne() {
        auto items = client_->GetReservations(room_, TDateTime::FromDate(2026, 7, 1),
                                              TDateTime::FromDate(2026, 7, 31), true);
        EXPECT_TRUE(items);
        EXPECT_EQ(items ? items->size() : 0u, 1u);
        return items && !items->empty() ? items->front() : THostelItem();
    }

    test::TLogCapture log_;
    THostel hostel_;
    THostelResource room_;
    TFakeChannelApi fake_;
    std::unique_ptr<TSmoobuManager> client_;
};

// Each reservation form the service sends maps to the booking the till keeps.
TEST_F(TSmoobuManagerTest, ReservationMapping) {
    // change edits the default reservation JSON; check inspects the booking the client makes from
    // it.
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        std::function<void(const THostelItem&)> check;
    };
    const Case cases[] = {
        {"complete", [](json&) {},
         [](const THostelItem& b) {
             EXPECT_EQ(b.ExternalId, "101");
             EXPECT_EQ(b.Status, THostelItemStatus::hisReserved);
             // The arrival date is combined with check-in 16:00, and the departure with check-out
             // 11:00.
             EXPECT_EQ(b.DateFrom, TDateTime::FromDate(2026, 7, 20, 16));
             EXPECT_EQ(b.DateTo, TDateTime::FromDate(2026, 7, 23, 11));
             EXPECT_EQ(b.EntryDate, TDateTime::FromDate(2026, 6, 30, 18, 20));
             // The escaped "\n" pair from the JSON becomes a carriage return.
             EXPECT_EQ(b.Notes, "Pozen prihod\rParkirišče");
             EXPECT_EQ(b.InternalNotes, "Plačano na TRR");
             ASSERT_TRUE(b.Resource);
             EXPECT_EQ(b.Resource->Id, 1);
             EXPECT_EQ(b.Resource->ExternalId, "EXT-1");
             EXPECT_EQ(b.SourceTypeId, 3);
             // The title and partner name are upper-cased; IdExtraLink keeps the guest name as
             // sent.
             EXPECT_EQ(b.Title, "ANA KOVAČIČ");
             ASSERT_TRUE(b.Partner);
             EXPECT_EQ(b.Partner->PartnerName, "ANA KOVAČIČ");
             EXPECT_EQ(b.Partner->IdExtraLink, "Ana Kovačič");
             EXPECT_EQ(b.Partner->Email, "ana@example.si");
             EXPECT_EQ(b.Partner->Tel1, "+38640111222");
             EXPECT_EQ(b.Adults, 2);
             EXPECT_EQ(b.Children, 1);
             // Money's second argument is in ten-thousandths: 240.5 becomes Money(240, 5000).
             EXPECT_EQ(b.TotalPrice, Money(240, 5000));
             // Prepayment 50 is ignored while prepayment-paid is "No".
             EXPECT_EQ(b.PayedAmount, Money());
         }},
        {"no check-in or check-out times",
         [](json& r) {
             r.erase("check-in");
             r["check-out"] = "";
         },
         [](const THostelItem& b) {
             // Missing or empty times fall back to 15:00 arrival and 10:00 departure.
             EXPECT_EQ(b.DateFrom, TDateTime::FromDate(2026, 7, 20, 15));
             EXPECT_EQ(b.DateTo, TDateTime::FromDate(2026, 7, 23, 10));
         }},
        {"price \"null\"", [](json& r) { r["price"] = "null"; },
         [](const THostelItem& b) { EXPECT_EQ(b.TotalPrice, Money()); }},
        {"price null", [](json& r) { r["price"] = nullptr; },
         [](const THostelItem& b) { EXPECT_EQ(b.TotalPrice, Money()); }},
        {"price as text", [](json& r) { r["price"] = "199.90"; },
         [](const THostelItem& b) { EXPECT_EQ(b.TotalPrice, Money(199, 9000)); }},
        {"price not a number", [](json& r) { r["price"] = "dogovor"; },
         [](const THostelItem& b) { EXPECT_EQ(b.TotalPrice, Money()); }},
        {"cancellation", [](json& r) { r["type"] = "Cancellation"; },
         [](const THostelItem& b) { EXPECT_EQ(b.Status, THostelItemStatus::hisCancelled); }},
        {"blocked", [](json& r) { r["is-blocked-booking"] = true; },
         [](const THostelItem& b) { EXPECT_EQ(b.Status, THostelItemStatus::hisBlocked); }},
        {"prepayment paid", [](json& r) { r["prepayment-paid"] = "Yes"; },
         [](const THostelItem& b) { EXPECT_EQ(b.PayedAmount, Money(50)); }},
        {"channel name in other case", [](json& r) { r["channel"]["name"] = "portal SEVER"; },
         [](const THostelItem& b) { EXPECT_EQ(b.SourceTypeId, 3); }},
        {"unknown channel", [](json& r) { r["channel"]["name"] = "Kdo ve"; },
         [](const THostelItem& b) { EXPECT_EQ(b.SourceTypeId, 1); }},
        {"no apartment object", [](json& r) { r["apartment"] = "EXT-1"; },
         [](const THostelItem& b) { EXPECT_FALSE(b.Resource); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses id 101. ReadOne still finds one booking, so the fake's Put replaces a
        // reservation with the same id.
        json reservation = Reservation(101);
        c.change(reservation);
        fake_.Put(reservation);
        c.check(ReadOne());
    }
    // gtest evaluates the streamed message only when the check fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(fake_.Problems().empty()) << fake_.Problems().front();
}

// A pull reads page after page (100 each) with the documented query, percent-encoded; a
// page that fails makes the whole answer none, and a room without a channel id is never
// asked.
TEST_F(TSmoobuManagerTest, PagingQueryAndFailures) {
    // 230 reservations at 100 per page need pages of 100, 100 and 30: three requests.
    for (int id = 1; id <= 230; ++id)
        fake_.Put(Reservation(id));
    // This one belongs to EXT-2 and must not appear in room_'s list.
    fake_.Put(Reservation(900, "EXT-2"));
    auto items = client_->GetReservations(room_, TDateTime::FromDate(2026, 7, 1),
                                          TDateTime::FromDate(2026, 7, 31), false);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), 230u) << "three pages, the other room's booking left out";
    const auto requests = fake_.Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].Method, "GET");
        EXPECT_EQ(requests[i].Path, "api/reservations");
        EXPECT_EQ(requests[i].Params.at("page"), std::to_string(i + 1));
        EXPECT_EQ(requests[i].Params.at("pageSize"), "100");
        EXPECT_EQ(requests[i].Params.at("from"), "2026-07-01");
        EXPECT_EQ(requests[i].Params.at("to"), "2026-07-31");
        EXPECT_EQ(requests[i].Params.at("excludeBlocked"), "false");
        // With the last argument false, the query carries showCancellation=false.
        EXPECT_EQ(requests[i].Params.at("showCancellation"), "false");
        EXPECT_EQ(requests[i].Params.at("apartmentId"), "EXT-1");
        EXPECT_TRUE(requests[i].Body.empty());
    }

    // Page 2 of the next pull fails: nothing of page 1 may pass for a complete list.
    std::vector<std::string> notices;
    client_->SetOperatorNotice([&notices](const std::string& text) { notices.push_back(text); });
    // Three requests so far, so the next pull's page 1 is request 4 and page 2 is request 5, which
    // is 3 + 2; only the second page fails.
    fake_.AnswerAt(requests.size() + 2, 500, "{\"detail\":\"busy\"}");
    EXPECT_FALSE(client_->GetReservations(room_, TDateTime::FromDate(2026, 7, 1),
                                          TDateTime::FromDate(2026, 7, 31), true));
    EXPECT_EQ(notices, std::vector<std::string>{"Napaka pri branju iz Smoobu API"});
    EXPECT_TRUE(log_.Contains("REST error: ")) << log_.Text();

    // Query values travel percent-encoded: a channel id cannot add a parameter.
    const std::size_t before = fake_.Requests().size();
    THostelResource odd = room_;
    // Holds "&", "=", a space and a non-ASCII letter. The fake decodes it back to the identical
    // apartmentId, and no extra parameter appears.
    odd.ExternalId = "7&apartmentId=8 č";
    fake_.Put(Reservation(950, odd.ExternalId));
    items = client_->GetReservations(odd, TDateTime::FromDate(2026, 7, 1),
                                     TDateTime::FromDate(2026, 7, 31), true);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    const auto last = fake_.Requests().back();
    EXPECT_EQ(last.Params.at("apartmentId"), "7&apartmentId=8 č");
    EXPECT_EQ(last.Query.find(' '), std::string::npos);

    // Rooms that are not synchronised are not asked.
    for (const char* unsynchronised : {"", "0"}) {
        THostelResource room = room_;
        room.ExternalId = unsynchronised;
        EXPECT_FALSE(client_->GetReservations(room, TDateTime::FromDate(2026, 7, 1),
                                              TDateTime::FromDate(2026, 7, 31), true));
    }
    EXPECT_EQ(fake_.Requests().size(), before + 1);
    EXPECT_TRUE(log_.Contains("Missing Smooobu external ID"));
}

// Creating sends the documented JSON (amounts with a decimal point under any locale) and
// keeps the service's id; an update of a booking the service does not know creates it
// only when asked; refusals are logged with the service's reasons.
TEST_F(TSmoobuManagerTest, CreateUpdateAndCreateIfNeeded) {
    // Switches to a locale with a decimal comma for the create; if it is unavailable, the run goes
    // on under the previous locale and prints a note. The saved name is restored right after the
    // call.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    const bool commaLocale = std::setlocale(LC_ALL, "sl_SI.UTF-8") != nullptr;

    THostelItem booking;
    booking.Id = 44;
    booking.Title = "ŽAN KOVAČ";
    booking.Partner.emplace();
    // The double and trailing spaces are dropped when splitting: the first word becomes firstName,
    // the rest lastName.
    booking.Partner->PartnerName = "Žan  Kovač Novak ";
    booking.Partner->Email = "zan@example.si";
    booking.Partner->Tel1 = "041 222 333";
    booking.Partner->Address = "Tržaška 1";
    booking.Partner->Zip = "1000";
    booking.Partner->Country = "Slovenija";
    booking.Resource = room_;
    booking.SourceTypeId = 3;
    booking.DateFrom = TDateTime::FromDate(2026, 8, 1, 14, 30);
    booking.DateTo = TDateTime::FromDate(2026, 8, 4, 10);
    booking.TotalPrice = Money(320, 5000);
    booking.PayedAmount = Money(12, 5000);
    booking.Adults = 2;
    booking.Children = 1;
    // A newline, quotes and a control byte must travel escaped, since the body check below allows
    // printable ASCII only, yet parse back to the same text.
    booking.Notes = "Prva vrstica\nDruga \"vrstica\"\x01";
    ASSERT_TRUE(client_->BookingCreate(booking));
    std::setlocale(LC_ALL, saved.c_str());
    // The id the fake assigned to the new reservation is written back into the booking.
    EXPECT_EQ(booking.ExternalId, "5001");

    auto request = fake_.Requests().back();
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Path, "api/reservations");
    EXPECT_EQ(request.Headers["Content-Type"], "application/json");
    for (unsigned char c : request.Body)
        EXPECT_TRUE(c >= 32 && c < 128) << "escaped JSON text only";
    const json sent = json::parse(request.Body);
    // Counts and amounts go as strings, amounts with two decimals and a point: 320.5 becomes
    // "320.50" and the paid 12.5 becomes prepayment "12.50".
    const json expected = {{"arrivalDate", "2026-08-01"},
                           {"departureDate", "2026-08-04"},
                           {"channelId", "13"},
                           {"apartmentId", "EXT-1"},
                           {"arrivalTime", "14:30"},
                           {"departureTime", "10:00"},
                           {"firstName", "Žan"},
                           {"lastName", "Kovač Novak"},
                           {"notice", "Prva vrstica\nDruga \"vrstica\"\x01"},
                           {"assistant-notice", ""},
                           {"adults", "2"},
                           {"children", "1"},
                           {"price", "320.50"},
                           {"priceStatus", "0"},
                           {"prepayment", "12.50"},
                           {"prepaymentStatus", "0"},
                           {"deposit", "0"},
                           {"depositStatus", "0"},
                           {"address", {{"street", "Tržaška 1"}, {"postalCode", "1000"}}},
                           {"country", "Slovenija"},
                           {"email", "zan@example.si"},
                           {"phone", "041 222 333"},
                           {"language", "en"}};
    EXPECT_EQ(sent, expected) << sent.dump(1);
    if (!commaLocale)
        std::cout << "[ note ] no sl_SI locale: amounts checked under the C locale only\n";

    // The path carries the id percent-encoded, so it stays one segment.
    THostelItem odd = booking;
    odd.ExternalId = "A/B?c";
    fake_.Put({{"id", "A/B?c"}, {"type", "reservation"}});
    ASSERT_TRUE(client_->BookingUpdate(odd, false));
    request = fake_.Requests().back();
    EXPECT_EQ(request.Method, "PUT");
    // "/" and "?" are encoded as %2F and %3F, so the id stays one path segment and adds no query.
    EXPECT_EQ(request.RawPath, "/api/reservations/A%2FB%3Fc");
    // On update the guest name is sent as the partner name stands, spaces included.
    EXPECT_EQ(fake_.Booking("A/B?c")["guest-name"], "Žan  Kovač Novak ");

    struct Case {
        const char* name;
        int status;
        bool createIfNeeded;
        bool created;
    };
    const Case cases[] = {
        {"unknown booking, create asked", 404, true, true},
        {"unprocessable, create asked", 422, true, true},
        {"unknown booking, no create", 404, false, false},
        {"refused, create asked", 400, true, false},
    };
    // The fake does not know "999", so it answers 404 by itself; other statuses are primed. A
    // create follows a 404 or 422 only when asked, giving two requests with the last one a POST; a
    // 400 is never retried as a create.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THostelItem update = booking;
        update.ExternalId = "999";
        if (c.status != 404)
            fake_.AnswerNext(c.status, "{\"validation_messages\":{\"price\":\"bad\"}}");
        const std::size_t before = fake_.Requests().size();
        EXPECT_EQ(client_->BookingUpdate(update, c.createIfNeeded), c.created);
        const auto requests = fake_.Requests();
        EXPECT_EQ(requests.size(), before + (c.created ? 2 : 1));
        EXPECT_EQ(requests.back().Method, c.created ? "POST" : "PUT");
        if (c.created) {
            EXPECT_NE(update.ExternalId, "999");
            EXPECT_FALSE(fake_.Booking(update.ExternalId).is_null());
        }
        // After a follow-up create the last code is the 200 of the POST; otherwise it is the
        // refusal's status.
        EXPECT_EQ(client_->LastResultCode(), c.created ? 200 : c.status);
    }
    EXPECT_TRUE(log_.Contains("Validation errors: {\"validation_messages\"")) << log_.Text();

    // A create the service refuses is logged with its reasons and changes nothing.
    THostelItem backwards = booking;
    backwards.ExternalId.clear();
    // Departure before arrival makes the fake refuse with a departureDate message; the booking
    // keeps its empty id.
    backwards.DateTo = TDateTime::FromDate(2026, 7, 1);
    EXPECT_FALSE(client_->BookingCreate(backwards));
    EXPECT_TRUE(backwards.ExternalId.empty());
    EXPECT_TRUE(log_.Contains("Validation errors: {\"validation_messages\":{\"departureDate\""));

    // Cancelling marks it at the service; a booking it does not know is not cancelled.
    EXPECT_TRUE(client_->BookingCancel(booking));
    // Booking 5001 is the one created at the start of this test.
    EXPECT_EQ(fake_.Booking("5001")["type"], "cancellation");
    THostelItem unknown = booking;
    unknown.ExternalId = "424242";
    EXPECT_FALSE(client_->BookingCancel(unknown));
    EXPECT_TRUE(fake_.Problems().empty());
    EXPECT_FALSE(log_.Contains(kApiKey)) << "the API key is never logged";
}

// A 301 is followed with the same request, but only within the origin and five times at
// most: the API key never reaches another host, nor plain http.
TEST_F(TSmoobuManagerTest, RedirectsStayWithinTheOrigin) {
    fake_.Put(Reservation(101));
    TFakeChannelApi other(test::TFursTestPki::Instance(), TChannelFlavour::Paged, kApiKey);
    TFakeChannelApi plain(kApiKey);
    THostelItem booking;
    booking.Id = 5;
    booking.ExternalId = "101";
    booking.Notes = "Nova opomba";

    struct Case {
        const char* name;
        std::string location;
        int times;
        int requestsHere; ///< that reach the fake asked
        bool ok;
    };
    // Requests counted at fake_: the original plus each redirect followed. Same origin twice gives
    // 3; the endless loop stops at 1 + 5 = 6. An address in place of the host name is a different
    // origin even on the same port.
    const Case cases[] = {
        {"same origin, followed twice", fake_.Url(), 2, 3, true},
        {"another port", other.Url(), 1, 1, false},
        {"same port by address", fake_.UrlByAddress(), 1, 1, false},
        {"plain http", plain.Url(), 1, 1, false},
        {"endless loop", fake_.Url(), 50, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = fake_.Requests().size();
        fake_.RedirectNext(c.location, c.times);
        EXPECT_EQ(client_->BookingUpdate(booking, false), c.ok);
        const auto requests = fake_.Requests();
        ASSERT_EQ(requests.size(), before + static_cast<std::size_t>(c.requestsHere));
        // Each followed redirect repeats the same PUT, body and API key.
        for (std::size_t i = before; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].Method, "PUT");
            EXPECT_EQ(requests[i].Body, requests[before].Body);
            EXPECT_EQ(requests[i].Headers.at("API-key"), kApiKey);
        }
        if (!c.ok) {
            // A refused or exhausted redirect leaves 301 as the last result code.
            EXPECT_EQ(client_->LastResultCode(), 301);
        }
        fake_.ClearRedirects(); // what the loop did not use
    }
    EXPECT_EQ(fake_.Booking("101")["notice"], "Nova opomba") << "followed within the origin";
    EXPECT_TRUE(other.Requests().empty()) << "another host never sees the key";
    EXPECT_TRUE(plain.Requests().empty()) << "plain http is never spoken";
    EXPECT_TRUE(log_.Contains("redirect to another origin refused"));
    EXPECT_TRUE(log_.Contains("more than 5 redirects"));
}

// Prices, properties and a wrong key: the elements come back in their types, the property
// as a room, and a service that refuses the key is an error the caller sees.
TEST_F(TSmoobuManagerTest, PricesPropertiesAndKey) {
    // The amount comes as text and priceIncludedInId as a number; both are read into the client's
    // types.
    fake_.SetPriceElements(
        "101",
        json::array(
            {{{"id", 1},
              {"type", "basePrice"},
              {"name", "Nočitev"},
              {"amount", "210.5"},
              {"quantity", 3},
              {"tax", 9.5},
              {"currencyCode", "EUR"},
              {"sortOrder", 1}},
             {{"id", 2}, {"type", "cleaningFee"}, {"amount", 30}, {"priceIncludedInId", 1}}}));
    const auto elements = client_->GetBookingPrices("101");
    ASSERT_TRUE(elements);
    ASSERT_EQ(elements->size(), 2u);
    EXPECT_EQ((*elements)[0].Name, "Nočitev");
    EXPECT_DOUBLE_EQ((*elements)[0].Qty, 3);
    EXPECT_DOUBLE_EQ((*elements)[0].Tax, 9.5);
    EXPECT_EQ((*elements)[1].priceIncludedInId, "1");
    // GetPrice returns the amount of the element with that type, and 0 when the type or the
    // booking is absent.
    EXPECT_DOUBLE_EQ(client_->GetPrice("101", "basePrice"), 210.5);
    EXPECT_DOUBLE_EQ(client_->GetPrice("101", "cityTax"), 0);
    EXPECT_DOUBLE_EQ(client_->GetPrice("777", "basePrice"), 0) << "an unknown booking";

    // Numeric ids come back as strings, and maxOccupancy becomes the room's Capacity.
    fake_.SetApartments(json::array({{{"id", 11}, {"name", "Soba Čaplja"}, {"maxOccupancy", 3}},
                                     {{"id", 12}, {"name", "Apartma"}, {"maxOccupancy", 5}}}));
    const auto properties = client_->GetPropertyList();
    ASSERT_TRUE(properties);
    EXPECT_EQ(*properties, (std::vector<std::pair<std::string, std::string>>{{"11", "Soba Čaplja"},
                                                                             {"12", "Apartma"}}));
    const auto property = client_->GetProperty("12");
    ASSERT_TRUE(property);
    EXPECT_EQ(property->ExternalId, "12");
    EXPECT_EQ(property->Capacity, 5);
    EXPECT_TRUE(client_->GetAvailabity());

    // A wrong key gives 401 and no list; the fake records it as its only problem.
    client_->SetApiKey("napacen-kljuc");
    EXPECT_FALSE(client_->GetPropertyList());
    EXPECT_EQ(client_->LastResultCode(), 401);
    EXPECT_EQ(fake_.Problems().size(), 1u);
}

// The second service: one request for all units with its own query; each room keeps the
// reservations of its unit, cancelled ones and guest fields mapped as that service sends
// them.
TEST_F(TSmoobuManagerTest, BentralReadsAllUnitsOnce) {
    TFakeChannelApi bentral(test::TFursTestPki::Instance(), TChannelFlavour::Bentral, kApiKey);
    auto client = MakeClient<TBentralManager>(bentral.Url());
    // Bentral nests the guest, the phone number and the units; EntryDate is taken from "updated".
    const auto reservation = [](int id, const std::string& unit, const std::string& status) {
        return json{{"id", id},
                    {"status", status},
                    {"arrival", "2026-07-20 15:00:00"},
                    {"departure", "2026-07-22 10:00:00"},
                    {"updated", "2026-07-01 08:00:00"},
                    {"units", {{"id", unit}}},
                    {"source", {{"name", "Portal Sever"}}},
                    {"guest",
                     {{"name", "Lea Müller"},
                      {"guest-name", "lea-m"},
                      {"email", "lea@example.de"},
                      {"phone", {{"number", "+49 30 1234"}}}}},
                    {"adults", 2},
                    {"children", 0},
                    {"note", "Kolo\\nPes"},
                    {"price", "180.00"}};
    };
    bentral.Put(reservation(1, "EXT-1", "confirmed"));
    bentral.Put(reservation(2, "EXT-9", "confirmed"));
    // Status "Cancelled" maps to a cancelled booking.
    bentral.Put(reservation(3, "EXT-1", "Cancelled"));
    const auto items = client->GetReservations(room_, TDateTime::FromDate(2026, 7, 1),
                                               TDateTime::FromDate(2026, 7, 31), true);
    ASSERT_TRUE(items);
    // The EXT-9 reservation is dropped, leaving ids 1 and 3 for room_.
    ASSERT_EQ(items->size(), 2u) << "the unit of another room is left to that room";
    const THostelItem& first = (*items)[0];
    EXPECT_EQ(first.ExternalId, "1");
    EXPECT_EQ(first.Status, THostelItemStatus::hisReserved);
    EXPECT_EQ((*items)[1].Status, THostelItemStatus::hisCancelled);
    EXPECT_EQ(first.DateFrom, TDateTime::FromDate(2026, 7, 20, 15));
    EXPECT_EQ(first.EntryDate, TDateTime::FromDate(2026, 7, 1, 8));
    ASSERT_TRUE(first.Resource);
    EXPECT_EQ(first.Resource->Id, 1);
    EXPECT_EQ(first.SourceTypeId, 3);
    EXPECT_EQ(first.Title, "LEA MÜLLER");
    EXPECT_EQ(first.Partner->IdExtraLink, "lea-m");
    EXPECT_EQ(first.Partner->Tel1, "+49 30 1234");
    EXPECT_EQ(first.Notes, "Kolo\rPes");
    // The price text "180.00" becomes Money(180).
    EXPECT_EQ(first.TotalPrice, Money(180));
    const auto request = bentral.Requests().back();
    // One request with a status filter and a field list, and no page parameter.
    EXPECT_EQ(request.Params.at("status"), "confirmed");
    EXPECT_EQ(request.Params.at("fields"),
              "id,source,property,status,arrival,departure,guest,units,created,updated");
    EXPECT_EQ(request.Params.count("page"), 0u);

    std::vector<std::string> notices;
    client->SetOperatorNotice([&notices](const std::string& text) { notices.push_back(text); });
    // A 503 on the single request fails the whole pull and raises the Bentral notice.
    bentral.AnswerNext(503);
    EXPECT_FALSE(client->GetReservations(room_, TDateTime::FromDate(2026, 7, 1),
                                         TDateTime::FromDate(2026, 7, 31), true));
    EXPECT_EQ(notices, std::vector<std::string>{"Napaka pri branju iz Bentral API"});
}

} // namespace
} // namespace vesk
