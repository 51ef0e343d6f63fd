/*
 * Tests `THostelManager` on the `HostelDbTest` database, whose property 7 has three rooms. The
 * manager reads the property at construction and keeps it cached. Tests compare that cache with
 * fresh reads and saves, and check the resource list filters and the overlap rule of the free-room
 * search. The rest cover season and group pricing, and the column whitelist of `GetHostelParam`.
 */
#include "accommodation/THostelManager.h"

#include "accommodation/HostelFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

using test::HostelDbTest;

// Collects the TITLE column in row order. A null dataset returns the single entry "<failed>", so a
// failed query cannot look the same as an empty result.
std::vector<std::string> Titles(TDataset* rows) {
    std::vector<std::string> titles;
    if (!rows)
        return {"<failed>"};
    for (rows->First(); !rows->Eof(); rows->Next())
        titles.push_back(rows->AsText("TITLE"));
    return titles;
}

class THostelManagerTest : public HostelDbTest {};

// The property is read at creation with its rooms in display order (IDX), texts with
// č/š/ž intact and every column in its own field.
TEST_F(THostelManagerTest, LoadsThePropertyWithItsRoomsInDisplayOrder) {
    THostelManager manager(Connection());
    const THostel* hostel = manager.Hostel();
    ASSERT_TRUE(hostel);
    EXPECT_EQ(hostel->Id, 7);
    EXPECT_EQ(hostel->Description, "Vila Test");
    EXPECT_EQ(hostel->Address, "Tržaška 1");
    // The property's document type is 21 and its template tag is "BIVANJE"; `GetHostelId` finds
    // property 7 only by that document type and returns 0 for any other, such as 1.
    EXPECT_EQ(manager.GetHostelDocType(), 21);
    EXPECT_EQ(manager.GetHostelTemplateTag(), "BIVANJE");
    EXPECT_EQ(manager.GetHostelName(), "Vila Test");
    EXPECT_EQ(manager.GetHostelId(21), 7);
    EXPECT_EQ(manager.GetHostelId(1), 0);

    // Rooms follow IDX, not ID: room 2 (Štorklja) comes first, then room 1 (Čaplja), then
    // apartment 3.
    ASSERT_EQ(hostel->Resources.size(), 3u);
    EXPECT_EQ(hostel->Resources[0].Title, "Soba Štorklja");
    EXPECT_EQ(hostel->Resources[0].Status, THostelResourceStatus::hrsForCleaning);
    EXPECT_EQ(hostel->Resources[1].Title, "Soba Čaplja");
    // `Idx` is zero-based, so the second room in the list holds 1.
    EXPECT_EQ(hostel->Resources[1].Idx, 1) << "the position in the ordered list";
    EXPECT_EQ(hostel->Resources[1].CardReaderId, 3);
    EXPECT_TRUE(hostel->Resources[1].GroupPrices);
    EXPECT_TRUE(hostel->Resources[2].OneEntity);
    EXPECT_FALSE(hostel->Resources[2].GroupPrices);
}

// Without a property row there is nothing to bill: the getters answer "none".
TEST_F(THostelManagerTest, ADatabaseWithoutPropertyHoldsNone) {
    // The property row is removed before the manager is built, so nothing is cached at
    // construction.
    ASSERT_TRUE(Sql().Exec("DELETE FROM hostel_hostels"));
    THostelManager manager(Connection());
    EXPECT_EQ(manager.Hostel(), nullptr);
    EXPECT_EQ(manager.GetHostelDocType(), 0);
    EXPECT_EQ(manager.GetHostelTemplateTag(), "");
    EXPECT_FALSE(manager.LoadResourceExtId("EXT-1"));
}

// The cache serves bookings and the channel manager; maintenance writes do not change it,
// a fresh load sees them.
TEST_F(THostelManagerTest, CachedRoomsAndExternalIds) {
    THostelManager manager(Connection());
    auto room = manager.LoadResource(1);
    ASSERT_TRUE(room);
    room->Title = "Soba Čaplja prenovljena";
    ASSERT_TRUE(manager.SaveResource(*room));

    // The cached copy keeps the title read at construction, while `LoadResource` reads the row
    // again and sees the renamed title.
    auto cached = manager.LoadCachedResource(1);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->Title, "Soba Čaplja");
    EXPECT_EQ(manager.LoadResource(1)->Title, "Soba Čaplja prenovljena");

    // The external id is found through the cache, but the room is then read fresh, which is why
    // the new title shows up.
    auto synced = manager.LoadResourceExtId("EXT-1");
    ASSERT_TRUE(synced);
    EXPECT_EQ(synced->Id, 1);
    EXPECT_EQ(synced->Title, "Soba Čaplja prenovljena") << "read fresh by the cached id";
    // An empty text, "0" and an unknown id all fail, since none belongs to a synchronised room.
    for (const char* unknown : {"", "0", "EXT-9"})
        EXPECT_FALSE(manager.LoadResourceExtId(unknown)) << '"' << unknown << '"';
    EXPECT_FALSE(manager.Hostel()->Resources[0].IsSynchronised()) << "\"0\" is not synchronised";
}

// Saving a room writes every column but the back office's one-entity flag; a new room gets
// the next id.
TEST_F(THostelManagerTest, SavingRoomsKeepsTheOneEntityFlag) {
    THostelManager manager(Connection());
    auto apartment = manager.LoadResource(3);
    ASSERT_TRUE(apartment);
    apartment->Notes = "Kuhinja";
    // The saved row keeps ONE_ENTITY = 1 even though the apartment went through `SaveResource`.
    ASSERT_TRUE(manager.SaveResource(*apartment));
    EXPECT_EQ(Value("SELECT CONCAT(ONE_ENTITY, '|', NOTES) FROM hostel_resources WHERE ID = 3"),
              "1|Kuhinja");

    // A new room starts with capacity 1, active, and assigned to the loaded property 7.
    auto fresh = manager.NewResource();
    EXPECT_EQ(fresh->Capacity, 1);
    EXPECT_TRUE(fresh->Active);
    EXPECT_EQ(fresh->HostelId, 7);
    fresh->Title = "Soba Galeb";
    ASSERT_TRUE(manager.SaveResource(*fresh));
    // The insert assigns the next id after the seeded 1–3 and writes it back into the object.
    EXPECT_EQ(fresh->Id, 4);
    EXPECT_EQ(Value("SELECT TITLE FROM hostel_resources WHERE ID = 4"), "Soba Galeb");
}

// Rows of the list, narrowed by group and by search text (bound, so quotes are harmless).
TEST_F(THostelManagerTest, ViewResourcesNarrowsByGroupAndText) {
    THostelManager manager(Connection());
    // `ViewResources` takes a from/to window (empty here), a property id, a group id and a search
    // text. A zero id, or an empty text, leaves that filter out.
    EXPECT_EQ(Titles(manager.ViewResources({}, {}, 7, 0, "").get()),
              (std::vector<std::string>{"Soba Štorklja", "Soba Čaplja", "Apartma Žerjav"}));
    EXPECT_EQ(Titles(manager.ViewResources({}, {}, 0, 2, "").get()),
              (std::vector<std::string>{"Apartma Žerjav"}));
    EXPECT_EQ(Titles(manager.ViewResources({}, {}, 0, 0, "Čap").get()),
              (std::vector<std::string>{"Soba Čaplja"}));
    // The injection-like text comes back as an empty list rather than "<failed>": the query ran
    // and only matched no title.
    EXPECT_EQ(Titles(manager.ViewResources({}, {}, 0, 0, "\" OR 1=1 -- ").get()),
              std::vector<std::string>{});
}

// A room is free for a window unless a booking starts before the window ends and ends after
// it starts. Room 1 is booked from the 10th 14:00 to the 13th 10:00.
TEST_F(THostelManagerTest, FreeRoomSearchUsesTrueOverlap) {
    // Room 1 is booked from the 10th 14:00 to the 13th 10:00. Room 2's row has ITEM_STATUS 5,
    // which the checks below expect to block nothing.
    ASSERT_TRUE(
        Sql().Exec("INSERT INTO hostel (ID, RESOURCE_ID, ITEM_STATUS, DATE_START, DATE_END) "
                   "VALUES (1, 1, 1, '2026-07-10 14:00:00', '2026-07-13 10:00:00'), "
                   "(2, 2, 5, '2026-07-01 14:00:00', '2026-07-30 10:00:00')"));
    THostelManager manager(Connection());
    struct Case {
        const char* name;
        TDateTime from;
        TDateTime to;
        bool roomOneFree;
    };
    const auto at = [](int day, int hour) { return TDateTime::FromDate(2026, 7, day, hour); };
    // A booking blocks a window only when it starts before the window ends and ends after it
    // starts. A window from the 8th 10:00 to the 10th 14:00 touches the arrival without crossing
    // it, so room 1 stays free.
    const Case cases[] = {
        {"before", at(5, 14), at(8, 10), true},
        {"after", at(14, 14), at(16, 10), true},
        {"ends where the booking starts", at(8, 10), at(10, 14), true},
        {"starts where the booking ends", at(13, 10), at(15, 10), true},
        {"inside", at(11, 14), at(12, 10), false},
        {"spanning the whole booking", at(9, 14), at(15, 10), false},
        {"overlapping the arrival", at(9, 14), at(11, 10), false},
        {"overlapping the departure", at(12, 14), at(14, 10), false},
        {"exactly the booking", at(10, 14), at(13, 10), false},
    };
    for (const auto& c : cases) {
        const auto titles = Titles(manager.ViewResources(c.from, c.to, 7, 0, "").get());
        const bool listed = std::find(titles.begin(), titles.end(), "Soba Čaplja") != titles.end();
        EXPECT_EQ(listed, c.roomOneFree) << c.name;
        EXPECT_NE(std::find(titles.begin(), titles.end(), "Soba Štorklja"), titles.end())
            << c.name << ": a cancelled booking holds no room";
        EXPECT_NE(std::find(titles.begin(), titles.end(), "Apartma Žerjav"), titles.end())
            << c.name;
    }
}

// Seasons (one wraps over New Year) and persons: group prices for rooms that take them,
// the room's own otherwise.
TEST_F(THostelManagerTest, SeasonAndGroupPrices) {
    THostelManager manager(Connection());
    const auto room = manager.LoadResource(1);
    const auto apartment = manager.LoadResource(3);
    ASSERT_TRUE(room && apartment);
    struct Case {
        const char* name;
        const THostelResource* resource;
        TDateTime date;
        int persons;
        std::optional<Money> price;
    };
    // Room 1 uses group prices by date and persons: 80 in summer for two, 45 for one in winter,
    // and 59.90 in the winter season that wraps into February. Three persons exceed every group
    // price and still get 80. The apartment uses its own prices: 120.50 for three, and 90 when
    // there are no persons.
    const Case cases[] = {
        {"summer, two persons", room.get(), TDateTime::FromDate(2026, 9, 30), 2, Money(80)},
        {"first day of winter", room.get(), TDateTime::FromDate(2026, 10, 1), 1, Money(45)},
        {"winter after New Year", room.get(), TDateTime::FromDate(2027, 2, 14), 2, Money(59, 9000)},
        {"more persons than any price", room.get(), TDateTime::FromDate(2026, 7, 1), 3, Money(80)},
        {"own price, next size up", apartment.get(), TDateTime::FromDate(2026, 7, 1), 3,
         Money(120, 5000)},
        {"own price, no persons", apartment.get(), TDateTime::FromDate(2026, 7, 1), 0, Money(90)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager.GetResourcePrice(*c.resource, c.date, c.persons), c.price) << c.name;

    // A resource with id 99 has no prices of any kind, so no price is found and the result is
    // empty.
    auto lone = manager.NewResource();
    lone->Id = 99;
    EXPECT_EQ(manager.GetResourcePrice(*lone, TDateTime::FromDate(2026, 7, 1), 2), std::nullopt);

    // For 1–5 July, group 1 returns only the two rows of the summer season.
    auto summer = manager.ViewGroupPrices(1, TDateTime::FromDate(2026, 7, 1),
                                          TDateTime::FromDate(2026, 7, 5));
    ASSERT_TRUE(summer);
    EXPECT_EQ(summer->RowCount(), 2u) << "only the summer season touches July";
    // The apartment holds two rows of its own; room 1 takes group prices and has none.
    EXPECT_EQ(manager.ViewPrices(3, {}, {})->RowCount(), 2u);
    EXPECT_EQ(manager.ViewPrices(1, {}, {})->RowCount(), 0u) << "only the room's own prices";
}

// Only columns of the property row are read; any other name is refused without a query.
TEST_F(THostelManagerTest, GetHostelParamTakesOnlyPropertyColumns) {
    THostelManager manager(Connection());
    struct Case {
        const char* field;
        std::optional<std::string> value;
    };
    // Column names match regardless of case, and values come back as text, such as "21". A name
    // that is not a property column gives no value, and per the test comment no query is run.
    const Case cases[] = {
        {"DESCRIPTION", "Vila Test"},
        {"template_tag", "BIVANJE"},
        {"DOCTYPE_ID", "21"},
        {"ID` FROM users -- ", std::nullopt},
        {"(SELECT POS_PASS FROM users LIMIT 1)", std::nullopt},
        {"PASSWORD", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager.GetHostelParam(7, c.field), c.value) << c.field;
    // An unknown property id gives no value even for a valid column.
    EXPECT_EQ(manager.GetHostelParam(8, "DESCRIPTION"), std::nullopt) << "no such property";
}

} // namespace
} // namespace vesk
