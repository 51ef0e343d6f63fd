#include "accommodation/THostelDAL.h"

#include "accommodation/HostelFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

using test::HostelDbTest;

class THostelDALTest : public HostelDbTest {
protected:
    std::string RoomIds() {
        return Value(
            "SELECT GROUP_CONCAT(ID ORDER BY ID) FROM hostel_resources WHERE HOSTEL_ID = 7");
    }
    std::string GroupPriceIds() {
        return Value("SELECT GROUP_CONCAT(CONCAT(ID, ':', PRICE) ORDER BY ID) "
                     "FROM hostel_group_prices WHERE GROUP_ID = 1");
    }
};

// A property save makes the stored rooms exactly its list: a room left out is deleted, a
// new one is added, changed ones are rewritten, and the back office's flag survives.
TEST_F(THostelDALTest, PropertySaveReplacesItsRooms) {
    THostelDAL dal(Connection());
    auto hostel = dal.LoadHostel(false);
    ASSERT_TRUE(hostel);
    ASSERT_EQ(hostel->Resources.size(), 3u);
    hostel->Description = "Vila Test II";
    hostel->Resources.erase(hostel->Resources.begin()); // room 2
    hostel->Resources[1].Notes = "Pogled na morje";     // room 3
    THostelResource added;
    added.Title = "Soba Galeb";
    hostel->Resources.push_back(added);

    ASSERT_TRUE(dal.SaveHostel(*hostel, false));
    EXPECT_EQ(RoomIds(), "1,3,4");
    EXPECT_EQ(hostel->Resources[2].Id, 4);
    EXPECT_EQ(Value("SELECT DESCRIPTION FROM hostel_hostels WHERE ID = 7"), "Vila Test II");
    EXPECT_EQ(Value("SELECT CONCAT(ONE_ENTITY, '|', NOTES) FROM hostel_resources WHERE ID = 3"),
              "1|Pogled na morje");
    EXPECT_EQ(Value("SELECT HOSTEL_ID FROM hostel_resources WHERE ID = 4"), "7");
}

// When one room cannot be written, nothing of the save stays: header, deletions and the
// rooms written before it are rolled back, and the objects keep their ids.
TEST_F(THostelDALTest, FailedRoomUndoesTheWholePropertySave) {
    THostelDAL dal(Connection());
    auto hostel = dal.LoadHostel(false);
    ASSERT_TRUE(hostel);
    hostel->Description = "Ne sme ostati";
    hostel->Resources.erase(hostel->Resources.begin());
    hostel->Resources[0].Title = "Preimenovana";
    THostelResource tooLong;
    tooLong.Title = std::string(150, 'x'); // wider than the column: the server refuses it
    hostel->Resources.push_back(tooLong);

    EXPECT_FALSE(dal.SaveHostel(*hostel, false));
    EXPECT_EQ(RoomIds(), "1,2,3");
    EXPECT_EQ(Value("SELECT DESCRIPTION FROM hostel_hostels WHERE ID = 7"), "Vila Test");
    EXPECT_EQ(Value("SELECT TITLE FROM hostel_resources WHERE ID = 1"), "Soba Čaplja");
    EXPECT_EQ(hostel->Resources.back().Id, 0);
}

// A group save replaces its prices in one transaction; a price the server refuses undoes
// the header and the other prices too.
TEST_F(THostelDALTest, GroupSaveReplacesPricesInOneTransaction) {
    THostelDAL dal(Connection());
    auto group = dal.LoadGroup(1);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Prices.size(), 4u);
    EXPECT_TRUE(group->HasPrice(group->Prices[0]));
    THostelGroupPrice unsaved = group->Prices[0];
    unsaved.Id = 0;
    EXPECT_FALSE(group->HasPrice(unsaved)) << "an unsaved price is never held";

    group->Prices.erase(group->Prices.begin() + 3);
    group->Prices[0].Price = Money(65);
    THostelGroupPrice easter;
    easter.MonthFrom = easter.MonthTo = 4;
    easter.DayFrom = 1;
    easter.DayTo = 10;
    easter.Persons = 2;
    easter.Price = Money(99, 9900);
    group->Prices.push_back(easter);
    ASSERT_TRUE(dal.SaveGroup(*group));
    EXPECT_EQ(GroupPriceIds(), "1:65.0000,2:80.0000,3:45.0000,4:99.9900");
    EXPECT_EQ(group->Prices.back().Id, 4) << "the freed id is drawn again";

    group->Description = "Ne sme ostati";
    group->Prices.erase(group->Prices.begin());
    group->Prices[0].Price = Money::FromRaw(1'000'000'000'000'000'000); // beyond the column
    EXPECT_FALSE(dal.SaveGroup(*group));
    EXPECT_EQ(GroupPriceIds(), "1:65.0000,2:80.0000,3:45.0000,4:99.9900");
    EXPECT_EQ(Value("SELECT DESCRIPTION FROM hostel_groups WHERE ID = 1"), "Sobe");
}

// Deleting a group takes its prices; deleting the property takes its rooms.
TEST_F(THostelDALTest, DeletesTakeTheirChildren) {
    THostelDAL dal(Connection());
    ASSERT_TRUE(dal.DeleteGroup(1));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel_group_prices WHERE GROUP_ID = 1"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel_groups"), 1);
    ASSERT_TRUE(dal.DeleteHostel(7));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel_resources"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel_hostels"), 0);
}

// The group list counts the property's rooms of each group; colours follow the group.
TEST_F(THostelDALTest, GroupCapacityAndColours) {
    THostelDAL dal(Connection());
    auto groups = dal.ViewGroups(7, 0, "");
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->RowCount(), 2u);
    EXPECT_EQ(groups->AsInt64("GROUP_CAPACITY"), 2);
    ASSERT_TRUE(dal.UpdateColors(7));
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(COLOR ORDER BY ID) FROM hostel_resources"),
              "255,255,65280");
}

} // namespace
} // namespace vesk
